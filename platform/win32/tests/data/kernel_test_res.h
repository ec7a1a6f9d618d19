/* Identifiers of the resources of the kernel resource test. */
#define IDS_EXPAND_ALL 20065
#define IDS_COLLAPSE_ALL 20066
#define IDS_TOGGLE_ALL 20068
#define IDS_FIRST 1
#define IDS_LONG 17
#define IDR_TOOLBAR 103
#define IDD_SETTINGS 106
#define IDR_MENU 105
