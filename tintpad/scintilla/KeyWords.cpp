// The built-in keyword lists of the three language profiles: lower-case
// words separated by single blanks. The module-language list is written here
// in UTF-8 and converted once to Windows-1251, in which the control
// receives it.
#include "KeyWords.h"

#include "HostText.h"

#include <string>

namespace {

// Russian names, each followed by its English twin; the three words with a
// leading underscore stand alone.
const char kModuleKeyWordsUtf8[] =
    "процедура procedure функция function и and цикл do "
    "иначе else иначеесли elsif конеццикла enddo конецфункции endfunction "
    "конецесли endif конецпроцедуры endprocedure конецпопытки endtry исключение except "
    "экспорт export для for далее forward если if "
    "не not или or возврат return тогда then "
    "по to попытка try знач val перем var "
    "пока while прервать break продолжить continue перейти goto "
    "контекст context разделительстраниц pagebreak разделительстрок linebreak символтабуляции tabsymbol "
    "окр round цел int мин min макс max "
    "лог10 log10 лог ln стрдлина strlen пустаястрока isblankstring "
    "сокрл triml сокрп trimr сокрлп trimall лев left "
    "прав right сред mid найти find стрзаменить strreplace "
    "стрчисловхождений strcountoccur стрколичествострок strlinecount стрполучитьстроку strgetline врег upper "
    "нрег lower oemtoansi oemtoansi ansitooem ansitooem симв chr "
    "кодсимв asc рабочаядата workingdate текущаядата curdate добавитьмесяц addmonth "
    "начмесяца begofmonth конмесяца endofmonth начквартала begofquart конквартала endofquart "
    "начгода begofyear конгода endofyear начнедели begofweek коннедели endofweek "
    "датагод getyear датамесяц getmonth датачисло getday номернеделигода getweekofyear "
    "номерднягода getdayofyear номерднянедели getdayofweek периодстр periodstr началостандартногоинтервала begofstandardrange "
    "конецстандартногоинтервала endofstandardrange текущеевремя currenttime сформироватьпозициюдокумента makedocposition сформироватьпозициюдокумента makedocposition "
    "разобратьпозициюдокумента splitdocposition дата date дата date строка string "
    "число number пропись spelling формат format шаблон template "
    "фиксшаблон fixtemplate ввестизначение inputvalue ввестичисло inputnumeric ввестистроку inputstring "
    "ввестидату inputdate ввестипериод inputdate ввестиперечисление inputenum вопрос doquerybox "
    "предупреждение domessagebox сообщить message очиститьокносообщений clearmessagewindow состояние status "
    "сигнал beep разм dim заголовоксистемы systemcaption имякомпьютера computername "
    "имяпользователя username полноеимяпользователя userfullname названиенабораправ rightname праводоступа accessright "
    "названиеинтерфейса userinterfacename каталогпользователя userdir каталогиб ibdir каталогпрограммы bindir "
    "каталогвременныхфайлов tempfilesdir монопольныйрежим exclusivemode основнойязык generallanguage начатьтранзакцию begintransaction "
    "зафиксироватьтранзакцию committransaction отменитьтранзакцию rollbacktransaction значениевстрокувнутр valuetostringinternal значениеизстрокивнутр valuefromstringinternal "
    "значениевстроку valuetostring значениеизстроки valuefromstring значениевфайл valuetofile значениеизфайла valuefromfile "
    "сохранитьзначение savevalue восстановитьзначение restorevalue получитьта getap получитьдатута getdateofap "
    "получитьвремята gettimeofap получитьдокументта getdocofap получитьпозициюта getapposition установитьтана setaptobeg "
    "установитьтапо setaptoend рассчитатьрегистрына calcregsonbeg рассчитатьрегистрыпо calcregsonend выбранныйплансчетов defaultchartofaccounts "
    "основнойплансчетов mainchartofaccounts счетпокоду accountbycode началопериодаби beginofperiodbt конецпериодаби endofperiodbt "
    "конецрассчитанногопериодаби endofcalculatedperiodbt максимальноеколичествосубконто maxsubcontocount назначитьсчет setaccount ввестиплансчетов inputchartofaccounts "
    "ввестивидсубконто inputsubcontokind основнойжурналрасчетов basiccalcjournal создатьобъект createobject статусвозврата returnstatus "
    "типзначения valuetype типзначениястр valuetypestr пустоезначение emptyvalue получитьпустоезначение getemptyvalue "
    "назначитьвид setkind префиксавтонумерации autonumprefix получитьзначенияотбора getselectionvalues записьжурналарегистрации logmessagewrite "
    "командасистемы system запуститьприложение runapp завершитьработусистемы exitsystem найтипомеченныенаудаление findmarkedfordelete "
    "найтиссылки findreferences удалитьобъекты deleteobjects обработкаожидания idleprocessing _getperformancecounter "
    "_idtostr _strtoid регистр register загрузитьвнешнююкомпоненту loadaddin "
    "константа const фс fs видысубконто subcontokinds метаданные metadata "
    "правилоперерасчета recalculationrule видрасчета calculationkind календари calendars последовательность sequence "
    "перечисление enum планысчетов chartsofaccounts группарасчетов calculationgroup";

const char kVBScriptKeyWords[] =
    "addhandler addressof andalso alias and ansi as assembly attribute auto "
    "begin boolean byref byte byval call case catch cbool cbyte "
    "cchar cdate cdec cdbl char cint class clng cobj compare "
    "const continue cshort csng cstr ctype currency date decimal declare "
    "default delegate dim do double each else elseif end enum "
    "erase error event exit explicit false finally for friend function "
    "get gettype global gosub goto handles if implement implements imports "
    "in inherits integer interface is let lib like load long "
    "loop lset me mid mod module mustinherit mustoverride mybase myclass "
    "namespace new next not nothing notinheritable notoverridable object on option "
    "optional or orelse overloads overridable overrides paramarray preserve private property "
    "protected public raiseevent readonly redim rem removehandler rset resume return "
    "select set shadows shared short single static step stop string "
    "structure sub synclock then throw to true try type typeof "
    "unload unicode until variant wend when while with withevents writeonly "
    "xor";

const char kJScriptKeyWords[] =
    "abstract boolean break byte case catch char class const continue "
    "prototype debugger default delete do double else enum export extends "
    "final finally float for function goto if implements import in "
    "instanceof int interface long native new package private protected public "
    "return short static super switch synchronized this throw throws transient "
    "try typeof var void volatile while with true false";

const std::string& ModuleKeyWordsAnsi()
{
    static const std::string s_strModule = HostText(kModuleKeyWordsUtf8);
    return s_strModule;
}

}  // namespace

void InitKeyWordLists()
{
    ModuleKeyWordsAnsi();
}

LPCSTR GetModuleKeyWords()
{
    return ModuleKeyWordsAnsi().c_str();
}

LPCSTR GetVBScriptKeyWords()
{
    return kVBScriptKeyWords;
}

LPCSTR GetJScriptKeyWords()
{
    return kJScriptKeyWords;
}
