/* Resource ids of the MFC tests (program and extension module). */
#define IDD_EXCHANGE 200
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_WIDTH 1003
#define IDC_FLAG 1004
#define IDC_LIST 1005
#define IDC_DELTA 1006
#define IDS_PROGRAM 3000
#define IDS_EXTENSION 4000
#define IDD_EXTENSION 4100
#define IDS_SHARED 5000
#define IDS_MISSING 5999
