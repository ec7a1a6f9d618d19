// The settings of the editing help: completion, and after how many letters
// the completion list opens by itself. The settings store fills the record
// (defaults: on, after 3 letters); the view reads it where it acts.
#ifndef TINTPAD_ASSISTSETTINGS_H
#define TINTPAD_ASSISTSETTINGS_H

struct AssistSettings
{
    bool bAutoComplete = true;      // the list opens as a word is typed
    int nAutoCompleteLetters = 3;   // after this many letters of a word (1 at least)
};

// The record in effect; SetAssistSettings keeps nAutoCompleteLetters at 1
// or more.
const AssistSettings& GetAssistSettings();
void SetAssistSettings(const AssistSettings& settings);

#endif
