// type32.dll: CDate.
#include "Type32.h"

#include <tp/modules.h>

#include <ctime>

namespace {

// Days from 1 January of year 1 (day 1) in the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d)
{
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before. For 0001-01-01, y becomes 0, doy and doe are 306, and the result is 1.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 305;  // 0001-01-01 -> 1
}

// The inverse of DaysFromCivil for day 1 and later: day 1 becomes 306 in March-based counting,
// month index 10, and so January of year 1.
void CivilFromDays(int z, int& y, int& m, int& d)
{
    z += 305;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

bool ValidYmd(int y, int m, int d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap);
}

struct Type32Module {
    Type32Module() { tp::RegisterModule("type32.dll", this); }
} g_type32Module;

}  // namespace

CDate::CDate() : m_nDays(0) {}

// A valid date counts from 1 up, so 0 is free to mean no date; an impossible one such as
// 2001-02-29 ends up there.
CDate::CDate(int nYear, int nMonth, int nDay)
    : m_nDays(ValidYmd(nYear, nMonth, nDay) ? DaysFromCivil(nYear, nMonth, nDay) : 0)
{
}

CDate CDate::GetCurrentDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return CDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int CDate::GetYear()
{
    if (!m_nDays) return 0;
    int y, m, d;
    CivilFromDays(m_nDays, y, m, d);
    return y;
}

int CDate::GetMonth()
{
    if (!m_nDays) return 0;
    int y, m, d;
    CivilFromDays(m_nDays, y, m, d);
    return m;
}

int CDate::GetMonthDay()
{
    if (!m_nDays) return 0;
    int y, m, d;
    CivilFromDays(m_nDays, y, m, d);
    return d;
}

int CDate::GetWeekDay()
{
    if (!m_nDays) return 0;
    // Monday is 1 and Sunday 7.
    return (m_nDays - 1) % 7 + 1;  // 0001-01-01 was a Monday
}

int CDate::IsValid() { return m_nDays != 0; }
