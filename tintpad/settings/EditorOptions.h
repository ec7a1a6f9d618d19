// The options of the editing help (completion, the word under the caret,
// block checks) as the editor's parts read them: one small record taken
// from the settings object, so a part needs neither the dialog nor the INI
// store. The options dialog (OptionsDlg.h) edits them.
#ifndef TINTPAD_EDITOROPTIONS_H
#define TINTPAD_EDITOROPTIONS_H

struct EditorOptions
{
    bool bAutoComplete;        // completion while typing a word (default on)
    int nAutoCompleteChars;    // offered after this many letters, at least 1 (default 3)
    bool bHighlightWord;       // the word under the caret marked (default on)
    bool bCheckBlocks;         // block words paired and checked (default on)
};

// The options as the settings object holds them now (the defaults before
// the settings are read). The record stays valid; its values follow the
// settings at each call.
const EditorOptions& GetEditorOptions();

#endif
