// The built-in keyword lists of the three language profiles. Each is
// written here as people write the words (КонецЕсли, ByVal), which is how
// the completion list offers them; the control's lexers receive them as
// lower-case words separated by single blanks. The module-language list is
// written in UTF-8 and converted once to Windows-1251, in which the control
// receives it.
#include "KeyWords.h"

#include "HostText.h"

#include <string>

namespace {

// Russian names, each followed by its English twin; the three words with a
// leading underscore stand alone.
const char kModuleKeyWordsUtf8[] =
    "Процедура Procedure Функция Function И And "
    "Цикл Do Иначе Else ИначеЕсли ElsIf "
    "КонецЦикла EndDo КонецФункции EndFunction КонецЕсли EndIf "
    "КонецПроцедуры EndProcedure КонецПопытки EndTry Исключение Except "
    "Экспорт Export Для For Далее Forward "
    "Если If Не Not Или Or "
    "Возврат Return Тогда Then По To "
    "Попытка Try Знач Val Перем Var "
    "Пока While Прервать Break Продолжить Continue "
    "Перейти Goto Контекст Context РазделительСтраниц PageBreak "
    "РазделительСтрок LineBreak СимволТабуляции TabSymbol Окр Round "
    "Цел Int Мин Min Макс Max "
    "Лог10 Log10 Лог Ln СтрДлина StrLen "
    "ПустаяСтрока IsBlankString СокрЛ TrimL СокрП TrimR "
    "СокрЛП TrimAll Лев Left Прав Right "
    "Сред Mid Найти Find СтрЗаменить StrReplace "
    "СтрЧислоВхождений StrCountOccur СтрКоличествоСтрок StrLineCount СтрПолучитьСтроку StrGetLine "
    "ВРег Upper НРег Lower OemToAnsi OemToAnsi "
    "AnsiToOem AnsiToOem Симв Chr КодСимв Asc "
    "РабочаяДата WorkingDate ТекущаяДата CurDate ДобавитьМесяц AddMonth "
    "НачМесяца BegOfMonth КонМесяца EndOfMonth НачКвартала BegOfQuart "
    "КонКвартала EndOfQuart НачГода BegOfYear КонГода EndOfYear "
    "НачНедели BegOfWeek КонНедели EndOfWeek ДатаГод GetYear "
    "ДатаМесяц GetMonth ДатаЧисло GetDay НомерНеделиГода GetWeekOfYear "
    "НомерДняГода GetDayOfYear НомерДняНедели GetDayOfWeek ПериодСтр PeriodStr "
    "НачалоСтандартногоИнтервала BegOfStandardRange КонецСтандартногоИнтервала EndOfStandardRange ТекущееВремя CurrentTime "
    "СформироватьПозициюДокумента MakeDocPosition СформироватьПозициюДокумента MakeDocPosition РазобратьПозициюДокумента SplitDocPosition "
    "Дата Date Дата Date Строка String "
    "Число Number Пропись Spelling Формат Format "
    "Шаблон Template ФиксШаблон FixTemplate ВвестиЗначение InputValue "
    "ВвестиЧисло InputNumeric ВвестиСтроку InputString ВвестиДату InputDate "
    "ВвестиПериод InputDate ВвестиПеречисление InputEnum Вопрос DoQueryBox "
    "Предупреждение DoMessageBox Сообщить Message ОчиститьОкноСообщений ClearMessageWindow "
    "Состояние Status Сигнал Beep Разм Dim "
    "ЗаголовокСистемы SystemCaption ИмяКомпьютера ComputerName ИмяПользователя UserName "
    "ПолноеИмяПользователя UserFullName НазваниеНабораПрав RightName ПравоДоступа AccessRight "
    "НазваниеИнтерфейса UserInterfaceName КаталогПользователя UserDir КаталогИБ IBDir "
    "КаталогПрограммы BinDir КаталогВременныхФайлов TempFilesDir МонопольныйРежим ExclusiveMode "
    "ОсновнойЯзык GeneralLanguage НачатьТранзакцию BeginTransaction ЗафиксироватьТранзакцию CommitTransaction "
    "ОтменитьТранзакцию RollBackTransaction ЗначениеВСтрокуВнутр ValueToStringInternal ЗначениеИзСтрокиВнутр ValueFromStringInternal "
    "ЗначениеВСтроку ValueToString ЗначениеИзСтроки ValueFromString ЗначениеВФайл ValueToFile "
    "ЗначениеИзФайла ValueFromFile СохранитьЗначение SaveValue ВосстановитьЗначение RestoreValue "
    "ПолучитьТА GetAP ПолучитьДатуТА GetDateOfAP ПолучитьВремяТА GetTimeOfAP "
    "ПолучитьДокументТА GetDocOfAP ПолучитьПозициюТА GetAPPosition УстановитьТАна SetAPToBeg "
    "УстановитьТАпо SetAPToEnd РассчитатьРегистрыНа CalcRegsOnBeg РассчитатьРегистрыПо CalcRegsOnEnd "
    "ВыбранныйПланСчетов DefaultChartOfAccounts ОсновнойПланСчетов MainChartOfAccounts СчетПоКоду AccountByCode "
    "НачалоПериодаБИ BeginOfPeriodBT КонецПериодаБИ EndOfPeriodBT КонецРассчитанногоПериодаБИ EndOfCalculatedPeriodBT "
    "МаксимальноеКоличествоСубконто MaxSubcontoCount НазначитьСчет SetAccount ВвестиПланСчетов InputChartOfAccounts "
    "ВвестиВидСубконто InputSubcontoKind ОсновнойЖурналРасчетов BasicCalcJournal СоздатьОбъект CreateObject "
    "СтатусВозврата ReturnStatus ТипЗначения ValueType ТипЗначенияСтр ValueTypeStr "
    "ПустоеЗначение EmptyValue ПолучитьПустоеЗначение GetEmptyValue НазначитьВид SetKind "
    "ПрефиксАвтоНумерации AutoNumPrefix ПолучитьЗначенияОтбора GetSelectionValues ЗаписьЖурналаРегистрации LogMessageWrite "
    "КомандаСистемы System ЗапуститьПриложение RunApp ЗавершитьРаботуСистемы ExitSystem "
    "НайтиПомеченныеНаУдаление FindMarkedForDelete НайтиСсылки FindReferences УдалитьОбъекты DeleteObjects "
    "ОбработкаОжидания IdleProcessing _GetPerformanceCounter _IdToStr _StrToId Регистр "
    "Register ЗагрузитьВнешнююКомпоненту LoadAddIn Константа Const ФС "
    "FS ВидыСубконто SubcontoKinds Метаданные Metadata ПравилоПерерасчета "
    "RecalculationRule ВидРасчета CalculationKind Календари Calendars Последовательность "
    "Sequence Перечисление Enum ПланыСчетов ChartsOfAccounts ГруппаРасчетов "
    "CalculationGroup";

const char kVBScriptWritten[] =
    "AddHandler AddressOf AndAlso Alias And Ansi As Assembly Attribute Auto "
    "Begin Boolean ByRef Byte ByVal Call Case Catch CBool CByte "
    "CChar CDate CDec CDbl Char CInt Class CLng CObj Compare "
    "Const Continue CShort CSng CStr CType Currency Date Decimal Declare "
    "Default Delegate Dim Do Double Each Else ElseIf End Enum "
    "Erase Error Event Exit Explicit False Finally For Friend Function "
    "Get GetType Global GoSub GoTo Handles If Implement Implements Imports "
    "In Inherits Integer Interface Is Let Lib Like Load Long "
    "Loop LSet Me Mid Mod Module MustInherit MustOverride MyBase MyClass "
    "Namespace New Next Not Nothing NotInheritable NotOverridable Object On Option "
    "Optional Or OrElse Overloads Overridable Overrides ParamArray Preserve Private Property "
    "Protected Public RaiseEvent ReadOnly ReDim Rem RemoveHandler RSet Resume Return "
    "Select Set Shadows Shared Short Single Static Step Stop String "
    "Structure Sub SyncLock Then Throw To True Try Type TypeOf "
    "Unload Unicode Until Variant Wend When While With WithEvents WriteOnly "
    "Xor";

// Written in lower case already.
const char kJScriptKeyWords[] =
    "abstract boolean break byte case catch char class const continue "
    "prototype debugger default delete do double else enum export extends "
    "final finally float for function goto if implements import in "
    "instanceof int interface long native new package private protected public "
    "return short static super switch synchronized this throw throws transient "
    "try typeof var void volatile while with true false";

std::string Lower(const std::string& strWords)
{
    std::string strLower(strWords);
    for (char& c : strLower)
        c = (char)tp::Cp1251Lower((unsigned char)c);
    return strLower;
}

const std::string& ModuleKeyWordsWritten()
{
    static const std::string s_strModule = HostText(kModuleKeyWordsUtf8);
    return s_strModule;
}

const std::string& ModuleKeyWordsAnsi()
{
    static const std::string s_strModule = Lower(ModuleKeyWordsWritten());
    return s_strModule;
}

const std::string& VBScriptKeyWords()
{
    static const std::string s_strVBScript = Lower(kVBScriptWritten);
    return s_strVBScript;
}

}  // namespace

void InitKeyWordLists()
{
    ModuleKeyWordsAnsi();
    VBScriptKeyWords();
}

// The pointer belongs to the static string: it stays valid until static objects are destroyed at
// exit, and callers must not free it. It is never null, as a failed conversion yields an empty
// list.
LPCSTR GetModuleKeyWords()
{
    return ModuleKeyWordsAnsi().c_str();
}

LPCSTR GetVBScriptKeyWords()
{
    return VBScriptKeyWords().c_str();
}

// Like the VBScript list, this is a literal with static lifetime and can be handed out directly.
LPCSTR GetJScriptKeyWords()
{
    return kJScriptKeyWords;
}

LPCSTR GetWrittenKeyWords(LanguageProfile nProfile)
{
    switch (nProfile) {
    case PROFILE_VBSCRIPT:
        return kVBScriptWritten;
    case PROFILE_JSCRIPT:
        return kJScriptKeyWords;
    default:
        return ModuleKeyWordsWritten().c_str();
    }
}
