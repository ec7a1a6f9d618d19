/* type32.dll: the Configurator's value types.
 *
 * Exported: class CDate. Binary form: one 32-bit int (days since
 * 1 January of year 1 in the proleptic Gregorian calendar); no virtual
 * functions, no user-declared copy or destructor, so a CDate is returned in
 * a register. Its members are not const. */
#ifndef TP_CONFIGURATOR_TYPE32_H
#define TP_CONFIGURATOR_TYPE32_H

#include <windef.h>

TP_BEGIN_EXPORTS

class CDate
{
public:
    CDate();
    CDate(int nYear, int nMonth, int nDay);

    /* Today's date by the local clock. */
    static CDate GetCurrentDate();

    int GetYear();
    int GetMonth();     /* 1..12 */
    int GetMonthDay();  /* 1..31 */
    int GetWeekDay();   /* 1 Monday .. 7 Sunday */
    /* A date valid since 1 January 1: the empty date (0) is not. */
    int IsValid();

private:
    int m_nDays;
};

TP_END_EXPORTS

#endif
