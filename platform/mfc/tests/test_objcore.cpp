// Run-time classes, CString and the collections.
#include <afxwin.h>
#include <afxcoll.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Root of the chain CAnimal, CDog, CPuppy. Each level uses a stronger macro than the one above it,
// so the tests can tell apart what DYNAMIC, DYNCREATE and SERIAL put into a class's record.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
public:
    int m_nLegs = 4;
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
public:
    // Counts each run of the CDog constructor, including those for CPuppy and CImpostor objects.
    // It is never reset, so a test must compare it with a value read beforehand.
    static int s_nCreated;
    CDog() { s_nCreated++; }
};
int CDog::s_nCreated = 0;
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
    DECLARE_SERIAL(CPuppy)
};
// The last argument becomes m_wSchema. The value 0xFFFF marks a class that cannot be serialized,
// so 2 makes IsSerializable true for CPuppy, while CDog keeps 0xFFFF.
IMPLEMENT_SERIAL(CPuppy, CDog, 2)

// A class whose record is written by hand and carries another class's name
// (as a replacement class that must pass for the class it replaces).
class CImpostor : public CDog {
public:
    static CRuntimeClass classCImpostor;
    CRuntimeClass* GetRuntimeClass() const override { return &classCImpostor; }
    static CObject* PASCAL Create() { return new CImpostor; }
};
// The fields are filled by position: name, object size, schema, create function, base record, next
// link. The base is CDog's record, which lets IsKindOf climb from an impostor to CDog. This is
// plain data with no registration step, so a search by name cannot reach it.
CRuntimeClass CImpostor::classCImpostor = {
    "CDog", (int)sizeof(CImpostor), 0xFFFF, &CImpostor::Create, RUNTIME_CLASS(CDog), NULL };

TEST(RuntimeClass, RecordsDescribeTheClassChain)
{
    CDog dog;
    CRuntimeClass* pClass = dog.GetRuntimeClass();
    EXPECT_EQ(pClass, RUNTIME_CLASS(CDog));
    EXPECT_STREQ(pClass->m_lpszClassName, "CDog");
    EXPECT_EQ(pClass->m_nObjectSize, (int)sizeof(CDog));
    EXPECT_EQ(pClass->m_wSchema, 0xFFFFu);
    EXPECT_EQ(pClass->m_pBaseClass, RUNTIME_CLASS(CAnimal));
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CPuppy)->m_wSchema, 2u);

    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CPuppy)));
    // The chain of base records ends in NULL after CObject, and a NULL argument must not count as
    // a match with that end.
    EXPECT_FALSE(dog.IsKindOf(NULL));
    EXPECT_FALSE(dog.IsSerializable());
    CPuppy puppy;
    EXPECT_TRUE(puppy.IsSerializable());
}

TEST(RuntimeClass, CreateObjectAndFromName)
{
    // Read first because earlier constructions have already raised the counter; only the
    // difference of one shows that CreateObject ran the constructor.
    int nBefore = CDog::s_nCreated;
    CObject* pObject = RUNTIME_CLASS(CDog)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(CDog::s_nCreated, nBefore + 1);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    // CreateObject returns a heap object that the caller owns. Deleting it through CObject* works
    // because the destructor is virtual.
    delete pObject;

    // DECLARE_DYNAMIC alone gives no create function.
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);

    EXPECT_EQ(CRuntimeClass::FromName("CPuppy"), RUNTIME_CLASS(CPuppy));
    // The search covers the library's own classes as well as those declared in this test.
    EXPECT_EQ(CRuntimeClass::FromName("CWnd"), RUNTIME_CLASS(CWnd));
    EXPECT_EQ(CRuntimeClass::FromName("cpuppy"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(NULL), nullptr);
}

TEST(RuntimeClass, HandMadeRecordIsToldApartByAddressOnly)
{
    // CreateObject goes through the function pointer in the record, so it calls CImpostor::Create
    // although the name says CDog.
    CObject* pObject = CImpostor::classCImpostor.CreateObject();
    ASSERT_NE(pObject, nullptr);
    CRuntimeClass* pClass = pObject->GetRuntimeClass();
    EXPECT_STREQ(pClass->m_lpszClassName, RUNTIME_CLASS(CDog)->m_lpszClassName);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDog)));
    // The name matches and IsKindOf succeeds through the base link, so comparing record addresses
    // is what separates the two classes.
    EXPECT_NE(pClass, RUNTIME_CLASS(CDog));
    EXPECT_EQ(pClass, &CImpostor::classCImpostor);
    // An unregistered record is not found by name; the registered one is.
    EXPECT_EQ(CRuntimeClass::FromName("CDog"), RUNTIME_CLASS(CDog));
    delete pObject;
}

// The table of virtual functions starts as clients that patch it expect:
// GetRuntimeClass, the destructor (two entries in this ABI), Serialize,
// AssertValid, Dump.
template<class PMF>
ptrdiff_t Slot(PMF pmf)
{
    // In the Itanium ABI a pointer to member function is two words. For a virtual function the
    // first word is the byte offset of its table entry plus one; for any other function it is the
    // code address.
    struct { uintptr_t ptr; ptrdiff_t adj; } rep;
    memcpy(&rep, &pmf, sizeof(rep));
    // An odd first word means virtual. With 8-byte pointers, 25 gives (25 - 1) / 8 = slot 3. A
    // function that is not virtual gives -1.
    return (rep.ptr & 1) ? (ptrdiff_t)((rep.ptr - 1) / sizeof(void*)) : -1;
}

TEST(RuntimeClass, TableOfVirtualFunctionsStartsWithGetRuntimeClass)
{
    EXPECT_EQ(Slot(&CObject::GetRuntimeClass), 0);
    EXPECT_EQ(Slot(&CObject::Serialize), 3);
    EXPECT_EQ(Slot(&CObject::AssertValid), 4);
    EXPECT_EQ(Slot(&CObject::Dump), 5);
    // Slot 6 for the first CCmdTarget entry checked here means that CObject takes up exactly slots
    // 0 to 5. One more virtual function in CObject would shift it and break clients that count
    // entries.
    EXPECT_EQ(Slot(&CCmdTarget::OnCmdMsg), 6);
    // A derived class keeps the base's entries in their places.
    EXPECT_EQ(Slot(&CDog::GetRuntimeClass), 0);
    CDog dog;
    // The first word of the object is the pointer to its table. Entry 0 is then called as a plain
    // function with the object as its first argument, which is how this ABI passes the this
    // pointer.
    void** vtbl = *(void***)&dog;
    CRuntimeClass* (*pfn)(const CObject*) = (CRuntimeClass* (*)(const CObject*))vtbl[0];
    EXPECT_EQ(pfn(&dog), RUNTIME_CLASS(CDog));
}

TEST(RuntimeClass, DynamicDowncast)
{
    CDog dog;
    CAnimal animal;
    CObject* pDog = &dog;
    CObject* pAnimal = &animal;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, pDog), &dog);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CAnimal, pDog), static_cast<CAnimal*>(&dog));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, pAnimal), nullptr);
    // The cast gives the macro a typed pointer. A null object must yield null without its record
    // being asked for.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, (CObject*)NULL), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CDog, pDog), &dog);
}

// ---- CString --------------------------------------------------------------

TEST(CStringTest, IsOnePointerAndCopiesAreIndependent)
{
    static_assert(sizeof(CString) == sizeof(void*), "one pointer");
    CString a("abc");
    CString b = a;
    // Writing to the copy must leave the source as it was, whether or not the two shared storage
    // until now.
    b.SetAt(0, 'X');
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "Xbc");
    CString c('z', 3);
    EXPECT_STREQ(c, "zzz");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    // The cast picks the string constructor; a null pointer there means an empty string.
    EXPECT_TRUE(CString((LPCSTR)NULL).IsEmpty());
    a = a;   // self-assignment keeps the text
    EXPECT_STREQ(a, "abc");
    // The source lies inside the destination's own buffer, so the characters must survive until
    // they are copied: "abc" from index 1 gives "bc".
    a = (LPCTSTR)a + 1;   // assignment from its own buffer
    EXPECT_STREQ(a, "bc");
    // The text is now two characters long, so 5 and -1 are both out of range. Reads there are
    // expected to give a zero character.
    EXPECT_EQ(a.GetAt(5), '\0');
    EXPECT_EQ(a[-1], '\0');
}

TEST(CStringTest, ConcatenationAndComparison)
{
    CString s("a");
    s += "b";
    s += 'c';
    s += CString("d");
    EXPECT_STREQ(s, "abcd");
    EXPECT_STREQ(CString("x") + "y" + 'z', "xyz");
    EXPECT_STREQ("<" + s + ">", "<abcd>");
    // The operand is the string being extended, so its old text must stay readable while the
    // buffer grows from 4 to 8 characters.
    s += s;
    EXPECT_STREQ(s, "abcdabcd");

    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("abc") < CString("abd"));
    // Bytes compare as unsigned: Cyrillic sorts after Latin.
    EXPECT_LT(CString("z").Compare("\xE0"), 0);
}

TEST(CStringTest, CompareNoCaseFoldsCyrillic)
{
    struct Case { const char* a; const char* b; int sign; };
    // In the first row the two cases of a letter differ by 0x20, but \xA8 and \xB8 in the second
    // differ by 0x10, so folding by one fixed offset would fail.
    const Case cases[] = {
        {"\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8", "\xEA\xEE\xED\xE5\xF6\xE5\xF1\xEB\xE8", 0},  // КонецЕсли / конецесли
        {"\xA8\xEB\xEA\xE0", "\xB8\xEB\xEA\xE0", 0},                                        // Ёлка / ёлка
        {"EndIf", "ENDIF", 0},
        {"\xC0", "\xE1", -1},                                                                // А < б
        {"abc", "ab", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        int r = CString(c.a).CompareNoCase(c.b);
        // The size of r is not fixed, only its sign, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    CString s("\xCF\xF0\xE8\xE2\xE5\xF2 World");   // Привет
    s.MakeUpper();
    EXPECT_STREQ(s, "\xCF\xD0\xC8\xC2\xC5\xD2 WORLD");
    // Lowering also changes the first letter, which was a capital from the start, so the result is
    // not the original text.
    s.MakeLower();
    EXPECT_STREQ(s, "\xEF\xF0\xE8\xE2\xE5\xF2 world");
}

TEST(CStringTest, FindMidLeftRight)
{
    // The words start at 0, 4 and 8, and the letter o stands at 0, 6 and 8; the expected indexes
    // below follow from this.
    CString s("one two one");
    EXPECT_EQ(s.Find('o'), 0);
    EXPECT_EQ(s.Find('o', 1), 6);
    EXPECT_EQ(s.Find("one"), 0);
    EXPECT_EQ(s.Find("one", 1), 8);
    EXPECT_EQ(s.Find("three"), -1);
    EXPECT_EQ(s.Find('o', 100), -1);
    // An empty pattern matches right at the start position.
    EXPECT_EQ(s.Find("", 3), 3);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.FindOneOf("wx"), 5);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);

    // Out-of-range requests are clipped, as documented.
    EXPECT_STREQ(s.Mid(4, 3), "two");
    EXPECT_STREQ(s.Mid(8), "one");
    EXPECT_STREQ(s.Mid(8, 100), "one");
    // A negative start is clipped to 0 and the count stays 3, so the result is "one" and not a
    // shorter piece.
    EXPECT_STREQ(s.Mid(-2, 3), "one");
    EXPECT_STREQ(s.Mid(50), "");
    EXPECT_STREQ(s.Left(3), "one");
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Right(3), "one");
    EXPECT_STREQ(s.Right(99), "one two one");
    EXPECT_STREQ(CString("abc123def").SpanIncluding("abc"), "abc");
    EXPECT_STREQ(CString("abc123def").SpanExcluding("0123456789"), "abc");
}

TEST(CStringTest, TrimReplaceInsertDelete)
{
    CString s(" \t\r\n word \t\n");
    s.TrimLeft();
    EXPECT_STREQ(s, "word \t\n");
    s.TrimRight();
    EXPECT_STREQ(s, "word");
    CString t("xxhixyx");
    t.TrimLeft('x');
    // The string argument is a set of characters, not a suffix: "hixyx" loses x, y and x in turn
    // and stops at i.
    t.TrimRight("xy");
    EXPECT_STREQ(t, "hi");
    CString blank("   ");
    // With nothing but blanks the scan must stop at the end of the text.
    blank.TrimLeft();
    EXPECT_TRUE(blank.IsEmpty());

    CString r("a.b.c");
    EXPECT_EQ(r.Replace('.', '/'), 2);
    EXPECT_STREQ(r, "a/b/c");
    EXPECT_EQ(r.Replace("/", "::"), 2);
    EXPECT_STREQ(r, "a::b::c");
    // An empty pattern would match everywhere, so it replaces nothing and returns 0.
    EXPECT_EQ(r.Replace("", "x"), 0);
    // Remove returns how many characters went: "a::b::c" holds four colons.
    EXPECT_EQ(r.Remove(':'), 4);
    EXPECT_STREQ(r, "abc");
    // Insert and Delete return the new length, here 3 + 2 = 5. An index past the end, as in the
    // next insertion, appends.
    EXPECT_EQ(r.Insert(1, "XY"), 5);
    EXPECT_STREQ(r, "aXYbc");
    EXPECT_EQ(r.Insert(99, '!'), 6);
    EXPECT_STREQ(r, "aXYbc!");
    EXPECT_EQ(r.Delete(1, 2), 4);
    EXPECT_STREQ(r, "abc!");
    // Only two characters follow index 2, so the count of 100 is clipped and "ab" remains.
    EXPECT_EQ(r.Delete(2, 100), 2);
    EXPECT_STREQ(r, "ab");
}

TEST(CStringTest, FormatAndBuffers)
{
    CString s;
    // %05.1f rounds 3.14159 to 3.1 and pads it with zeros to five characters, giving 003.1.
    s.Format("%d-%s-%05.1f-%c", 42, "x", 3.14159, 'q');
    EXPECT_STREQ(s, "42-x-003.1-q");
    // A CString argument formats as its text, also a temporary or itself.
    const CString name("\xC8\xEC\xFF");
    s.Format("[%s|%s|%d]", name, CString("t"), 7);
    EXPECT_STREQ(s, "[\xC8\xEC\xFF|t|7]");
    // The target is also both arguments, so the new text must be complete before the old one is
    // given up.
    s.Format("%s%s", s, s);
    EXPECT_STREQ(s, "[\xC8\xEC\xFF|t|7][\xC8\xEC\xFF|t|7]");
    std::string big(5000, 'k');
    // 5000 characters plus the two brackets make 5002, which checks that long output is not cut to
    // some fixed buffer size.
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);

    CString b;
    // The caller writes straight into the buffer, so the stored length is out of date until
    // ReleaseBuffer. Without an argument that call counts up to the terminating zero, so the text
    // written must have one.
    LPTSTR p = b.GetBuffer(10);
    strcpy(p, "hello");
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_STREQ(b, "hello");
    p = b.GetBuffer(3);   // never shrinks below the text
    EXPECT_STREQ(p, "hello");
    b.ReleaseBuffer(2);
    EXPECT_STREQ(b, "he");
    // The length becomes 4 at once and "he" is kept, leaving indexes 2 and 3 for the caller to
    // fill.
    p = b.GetBufferSetLength(4);
    p[2] = 'y';
    p[3] = '!';
    b.ReleaseBuffer();
    EXPECT_STREQ(b, "hey!");
    b.Empty();
    EXPECT_TRUE(b.IsEmpty());
}

// ---- Collections ------------------------------------------------------------

TEST(Collections, PtrListFindAndExchangeEntries)
{
    // The list holds addresses. The values 1, 2 and 3 serve as digits, so the order of the entries
    // can be read as a string.
    int a = 1, b = 2, c = 3;
    CPtrList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddHead(&c);   // c a b
    ASSERT_EQ(list.GetCount(), 3);

    // Exchanging two entries found by value, as a view list swap does.
    POSITION posC = list.Find(&c);
    POSITION posB = list.Find(&b);
    ASSERT_NE(posC, nullptr);
    ASSERT_NE(posB, nullptr);
    // Saved first because the next line overwrites this entry. Only the stored pointers change
    // places; both positions stay valid, and 3 1 2 becomes 2 1 3.
    void* pC = list.GetAt(posC);
    list.SetAt(posC, list.GetAt(posB));
    list.SetAt(posB, pC);
    std::string order;
    // GetNext returns the entry at pos and moves pos on, to NULL after the tail.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        order += char('0' + *(int*)list.GetNext(pos));
    EXPECT_EQ(order, "213");

    EXPECT_EQ(list.Find(&a, list.Find(&a)), nullptr);   // search starts after
    EXPECT_EQ(list.FindIndex(1), list.Find(&a));
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // From 2 1 3, inserting before a gives 2 3 1 3, appending b gives 2 3 1 3 2, and removing the
    // head leaves 3 1 3 2.
    list.InsertBefore(list.Find(&a), &c);
    list.InsertAfter(list.GetTailPosition(), &b);
    list.RemoveAt(list.GetHeadPosition());
    order.clear();
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        order += char('0' + *(int*)list.GetNext(pos));
    EXPECT_EQ(order, "3132");
    EXPECT_EQ(list.RemoveHead(), &c);
    EXPECT_EQ(list.RemoveTail(), &b);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.RemoveHead(), nullptr);
}

TEST(Collections, MapStringToPtr)
{
    // The argument is the allocation block size, not a limit: the map later holds 202 entries.
    CMapStringToPtr map(10);
    int x = 0, y = 0;
    map.SetAt("CSplitterWnd", &x);
    // The index operator adds a missing key and returns a reference to its value, which the
    // assignment then fills.
    map["CWorkBookSplitter"] = &y;
    void* p = NULL;
    EXPECT_TRUE(map.Lookup("CSplitterWnd", p));
    EXPECT_EQ(p, &x);
    EXPECT_FALSE(map.Lookup("csplitterwnd", p));   // keys are case-sensitive
    map.SetAt("CSplitterWnd", &y);                 // replaces
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup("CSplitterWnd", p));
    EXPECT_EQ(p, &y);

    // Many keys over a small table, then every key visited once.
    map.InitHashTable(7);
    for (int i = 0; i < 200; i++) {
        CString key;
        key.Format("key%d", i);
        // The number itself is stored in the pointer. key0 therefore stores NULL, so only Lookup's
        // return value can tell whether a key exists.
        map[key] = (void*)(INT_PTR)i;
    }
    EXPECT_EQ(map.GetCount(), 202);
    int nVisited = 0;
    long long nSum = 0;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
        CString key;
        void* value;
        // Returns one pair and advances pos. The order of the visits is not fixed, so the test
        // checks a count and a sum instead of a sequence.
        map.GetNextAssoc(pos, key, value);
        nVisited++;
        if (key.Left(3) == "key")
            nSum += (INT_PTR)value;
    }
    EXPECT_EQ(nVisited, 202);
    // The values 0 to 199 add up to 19900. The two older keys are left out of the sum because
    // their values are addresses.
    EXPECT_EQ(nSum, 199 * 200 / 2);

    EXPECT_TRUE(map.RemoveKey("key5"));
    EXPECT_FALSE(map.RemoveKey("key5"));
    EXPECT_FALSE(map.Lookup("key5", p));
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(Collections, ArraysAndStringList)
{
    CStringArray arr;
    arr.Add("a");
    arr.Add(CString("b"));
    // Growing to index 4 fills the gap with empty strings: a, b, "", "", e.
    arr.SetAtGrow(4, "e");
    ASSERT_EQ(arr.GetSize(), 5);
    EXPECT_STREQ(arr[3], "");
    // Two copies of x go in at index 1, making seven elements; removing the first leaves x, x, b,
    // "", "", e.
    arr.InsertAt(1, "x", 2);
    arr.RemoveAt(0);
    EXPECT_EQ(arr.GetSize(), 6);
    EXPECT_STREQ(arr.GetAt(0), "x");
    EXPECT_STREQ(arr.GetAt(2), "b");
    // Only two elements are left from index 4 on, so the count of 99 is clipped and four remain.
    arr.RemoveAt(4, 99);
    EXPECT_EQ(arr.GetSize(), 4);

    CStringList list;
    list.AddTail("one");
    list.AddTail(CString("two"));
    // Find compares the text, not the address, so a separate literal finds the entry.
    EXPECT_NE(list.Find("two"), nullptr);
    EXPECT_EQ(list.Find("three"), nullptr);
}

}  // namespace
