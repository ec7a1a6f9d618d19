// The exported functions that a plug-in diverts with a 6-byte jump: each is
// a function of its own in its library's symbol table, starts where the
// export points, is long enough for the jump and can be made writable.
#include "host_fixture.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace cfgtest;

namespace {

struct FunctionSymbol {
    bool found = false;
    std::string name;
    size_t size = 0;
};

// The function symbol of the library file that starts at addr, read from
// the file's full symbol table (the dynamic one when it has none).
FunctionSymbol SymbolAt(const void* addr)
{
    FunctionSymbol out;
    Dl_info info;
    if (!dladdr(addr, &info) || !info.dli_fname) return out;
    std::ifstream in(info.dli_fname, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(ElfW(Ehdr))) return out;
    const auto* eh = (const ElfW(Ehdr)*)file.data();
    if (memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_shoff + eh->e_shnum * sizeof(ElfW(Shdr)) > file.size())
        return out;
    const auto* sh = (const ElfW(Shdr)*)(file.data() + eh->e_shoff);
    const ElfW(Shdr)* table = nullptr;
    for (int pass = 0; pass < 2 && !table; ++pass)
        for (int i = 0; i < eh->e_shnum; ++i)
            if (sh[i].sh_type == (pass == 0 ? SHT_SYMTAB : SHT_DYNSYM)) table = &sh[i];
    if (!table || table->sh_link >= eh->e_shnum) return out;
    const ElfW(Shdr)& strings = sh[table->sh_link];
    const uintptr_t value = (uintptr_t)addr - (uintptr_t)info.dli_fbase;
    const auto* syms = (const ElfW(Sym)*)(file.data() + table->sh_offset);
    for (size_t i = 0; i < table->sh_size / sizeof(ElfW(Sym)); ++i) {
        if (ELF64_ST_TYPE(syms[i].st_info) != STT_FUNC || syms[i].st_value != value) continue;
        out.found = true;
        out.name = file.data() + strings.sh_offset + syms[i].st_name;
        out.size = syms[i].st_size;
        return out;
    }
    return out;
}

TEST(PatchTargets, EveryDivertedFunctionHoldsTheSixBytePatch)
{
    tp::EnsureApplication();
    struct Target {
        const char* module;
        const char* exportName;
        const char* symbol;
    };
    const Target targets[] = {
        {"TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z", "_ZN11CTextEditor9MoveCaretE6CPointS0_i"},
        {"TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z", "_ZN13CTextDocument8_ReplaceEPKc"},
        {"Frame.dll", "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z", "_ZN12CChildFrame713OnMDIActivateEiP4CWndS1_"},
        {"TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z", "_ZN13CTextDocument7SetTextEPKc"},
        {"TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z", "_ZN13CTextDocument11SetBookMarkEii"},
        {"TxtEdt.dll", "?UpdateBars@CTextEditor@@IAEXH@Z", "_ZN11CTextEditor10UpdateBarsEi"},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.exportName);
        void* addr = Export(t.module, t.exportName);
        ASSERT_TRUE(addr);
        FunctionSymbol sym = SymbolAt(addr);
        ASSERT_TRUE(sym.found) << "the export points at the start of a function";
        EXPECT_EQ(sym.name, t.symbol);
        EXPECT_GE(sym.size, 6u) << "the patch would write into the next function";
        DWORD old = 0;
        EXPECT_TRUE(VirtualProtect(addr, 6, PAGE_EXECUTE_READWRITE, &old));
    }
}

}  // namespace
