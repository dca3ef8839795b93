// Resource and control numbers shared by the templates, the code and the tests.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_CPP_KEYWORDS 137
#define IDR_JAVA_KEYWORDS 146

#define IDC_OPEN_FILES 1000
#define IDC_FILE_LIST 1001
#define IDC_ABOUT_BUTTON 1002
#define IDC_PROGRESS 1003
#define IDC_SELECT_ALL 1004
#define IDC_CLOSE_FILES 1005
#define IDC_MODE_FILES 1006
#define IDC_MODE_TYPED 1007
#define IDC_CONVERT_TEXT 1008
#define IDC_SOURCE_EDIT 1009
#define IDC_LANG_JAVA 1010
#define IDC_LANG_CPP 1011

#define IDM_ABOUTBOX 0x0010
