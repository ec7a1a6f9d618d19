// Block words in the view's control (lexer 90 only): the words of the block
// at the caret highlighted, a command to go to the next of them, and the
// block check's marks on words without their partner with a command to go
// to the next mark. The component finds the words (its messages 4020 and
// 4021); the view chooses the indicators and the marker and shows them.
#ifndef TINTPAD_BLOCKMATCH_H
#define TINTPAD_BLOCKMATCH_H

// The component's messages: the words of the block at a position
// (wParam position, lParam Sci_Position[2 * n] or 0; result n) and the
// block check (wParam indicator or -1 for off, lParam marker or -1).
const unsigned int SCM_BLOCKWORDS = 4020;
const unsigned int SCM_SETBLOCKCHECK = 4021;

// The indicators and the marker the view uses. The bookmark is marker 0
// and the folders take 25 to 31.
const int kBlockWordsIndicator = 10;
const int kBlockCheckIndicator = 11;
const int kBlockCheckMarker = 3;

// Whether blocks are checked: the CheckBlocks setting (on by default).
bool BlockChecksOn();

#endif
