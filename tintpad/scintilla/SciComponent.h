// The messages of the Scintilla component that the public set lacks: fold
// by block category and keep fold states. lParam is 0 in all of them.
#ifndef TINTPAD_SCICOMPONENT_H
#define TINTPAD_SCICOMPONENT_H

#include <Scintilla.h>

// wParam: the block kept for the module (32 zero bytes the first time);
// returns the block to keep (null: nothing to restore).
#define SCI_SAVEFOLDSTATE 4015
// wParam: a block that SCI_SAVEFOLDSTATE returned for the same text.
#define SCI_RESTOREFOLDSTATE 4016
// wParam: mask of block categories (-1 for all); collapses those blocks.
#define SCI_FOLDBYCATEGORY 4017
// wParam 0: expands every block.
#define SCI_EXPANDALLFOLDS 4018
// wParam: a line; collapses or expands its block with every nested block.
#define SCI_TOGGLEFOLDTREE 4019

// The module-language lexer.
#define SCLEX_MODULE 90

// Block categories of the module-language lexer (bits of a category mask).
#define FOLD_CATEGORY_CUSTOM 1
#define FOLD_CATEGORY_COMMENT 2
#define FOLD_CATEGORY_METHOD 4
#define FOLD_CATEGORY_CONDITION 8
#define FOLD_CATEGORY_LOOP 16

// Styles of the module-language lexer.
#define SCE_MODULE_DEFAULT 0
#define SCE_MODULE_COMMENT 1
#define SCE_MODULE_NUMBER 2
#define SCE_MODULE_KEYWORD 3
#define SCE_MODULE_STRING 4
#define SCE_MODULE_DATE 5
#define SCE_MODULE_OPERATOR 6
#define SCE_MODULE_IDENTIFIER 7
#define SCE_MODULE_USERKEYWORD 10

// Size of the first fold-state block the program hands to the component.
#define FOLD_STATE_BLOCK_SIZE 32

#endif
