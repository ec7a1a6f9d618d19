/* Identifiers of the plug-in's resources and commands. Included by the
 * resource script and by the plug-in's sources. */
#ifndef TINTPAD_RESOURCE_H
#define TINTPAD_RESOURCE_H

/* Resources */
#define IDR_TINTER_TOOLBAR 103   /* toolbar (type 241) and its bitmap */
#define IDR_TINTER_MENU 105      /* popup "Tinter" */
#define IDD_SETTINGS 106         /* settings dialog */
#define IDD_EDITOR_OPTIONS 107   /* editor options dialog */
#define IDD_PROCEDURE_LIST 130   /* the module's procedures */

/* The toolbar resource type of the class library. */
#define RT_TINTPAD_TOOLBAR 241

/* Commands */
#define ID_TINTER_SETTINGS 20060
#define ID_TINTER_EXPAND_ALL 20065
#define ID_TINTER_COLLAPSE_ALL 20066
#define ID_TINTER_TOGGLE_BLOCK 20067
#define ID_TINTER_TOGGLE_NESTED 20068
#define ID_TINTER_NEXT_BLOCK_WORD 20070  /* the next word of the block at the caret (F11) */
#define ID_TINTER_NEXT_BLOCK_MARK 20071  /* the next block word without its partner (F8) */
/* Editing help */
#define ID_TINTER_TOGGLE_COMMENT 20090
#define ID_TINTER_EDITOR_OPTIONS 20091
/* The editing help: 20080-20089 */
#define ID_TINTER_COMPLETE 20080
#define ID_TINTER_PROCEDURE_LIST 20081
#define ID_TINTER_GOTO_DEFINITION 20082
#define ID_TINTER_GO_BACK 20083
#define ID_TINTER_ASSIST_FIRST 20080
#define ID_TINTER_ASSIST_LAST 20089

/* Controls of the settings dialog */
#define IDC_FOLD_LOOPS 1001
#define IDC_FOLD_COMMENTS 1002
#define IDC_KEYWORD_LIST 1003
#define IDC_KEYWORD_EDIT 1004
#define IDC_KEYWORD_ADD 1005
#define IDC_FOLD_LOOPS_ON_OPEN 1006
#define IDC_KEYWORD_REMOVE 1007
#define IDC_SHOW_CURRENT_LINE 1008
#define IDC_SHOW_INDENTS 1009
#define IDC_SHOW_LINE_NUMBERS 1010
#define IDC_SHOW_BOOKMARKS 1011
#define IDC_STYLE_LIST 1012
#define IDC_STYLE_PREVIEW 1013
#define IDC_STYLE_FONT 1014
#define IDC_STYLE_FORECOLOR 1015
#define IDC_STYLE_BACKCOLOR 1016
#define IDC_PAGE_SCROLL 1017
#define IDC_UNDER_FOLD_LINES 1019
#define IDC_TAB_WIDTH 1020
#define IDC_EMBED_MENU 1021
#define IDC_OPEN_FOLD_CHAR 1022
#define IDC_CLOSE_FOLD_CHAR 1023
#define IDC_CARET_WIDTH 1024
#define IDC_LIMIT_LINE_POS 1025
#define IDC_FOLD_CONDITIONS 1026
#define IDC_FOLD_METHODS 1027
#define IDC_FOLD_METHODS_ON_OPEN 1028
#define IDC_FOLD_CONDITIONS_ON_OPEN 1029
#define IDC_FOLD_COMMENTS_ON_OPEN 1030
#define IDC_FOLD_CUSTOM_BLOCKS 1031
#define IDC_FOLD_CUSTOM_BLOCKS_ON_OPEN 1032

/* Controls of the editor options dialog */
#define IDC_OPT_AUTOCOMPLETE 1040
#define IDC_OPT_AUTOCOMPLETE_CHARS 1041
#define IDC_OPT_HIGHLIGHT_WORD 1042
#define IDC_OPT_CHECK_BLOCKS 1043
/* Controls of the procedure list */
#define IDC_PROCEDURE_FILTER 1101
#define IDC_PROCEDURE_LIST 1102

#endif
