/* Searching a host text: the options of the Find and Replace dialogs, the
 * search they share with F3 / Shift+F3, and the matching itself.
 *
 * Matches lie within one line. Without "match case" letters compare in
 * their CP1251 lower case (Cyrillic included); "whole word" wants no word
 * character (a CP1251 letter, a digit, '_') right before and after the
 * match. */
#ifndef TP_TEXTFIND_H
#define TP_TEXTFIND_H

#include "tp/textstore.h"

#include <string>
#include <string_view>

namespace tp {
TP_BEGIN_EXPORTS

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;   /* direction of the Find dialog and of F3 */
    bool wrap = true;   /* go on from the other end of the text */
};

/* What the last Find or Replace dialog (or "find the selected word") was
 * given; F3 and Shift+F3 go on with it. One for every editor. */
struct FindState {
    std::string text;
    std::string replaceWith;
    FindOptions options;
};
FindState& SharedFindState();

/* Whether `what` stands in the line at byte `at` under the options. */
bool MatchesAt(std::string_view line, size_t at, std::string_view what, const FindOptions& options);

/* The next match of `what` from `from` in the options' direction: forward,
 * the first one starting at or after `from`; backward, the last one ending
 * at or before it. With wrap the search goes on from the other end of the
 * text back to `from`. False when there is none (or `what` is empty). */
bool FindInStore(const TextStore& store, std::string_view what, const FindOptions& options, TextPos from,
                 TextPos* matchStart);

TP_END_EXPORTS
}  // namespace tp

#endif
