/*
 * Assigns the fixed integers by which menus, dialogs, the toolbar and the string table refer to
 * one another. A number identifies something only within its kind: 128 is both the frame's
 * resources and the toolbar bitmap, and 142 is both a dialog template and a command. Strings share
 * one range, so a command's number is also the key of its prompt, and two strings can't have the
 * same one. Zero is taken by ID_SEPARATOR, the default of menu items and toolbar slots, so a real
 * command can't use it.
 */
#pragma once
/// Numbers of the program's resources, commands, controls and strings.

// Frame resources: menu, accelerators, icon, toolbar and document string.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDI_DOCUMENT = 129;

// Bitmaps.
inline constexpr int IDB_TOOLBAR = 128;
inline constexpr int IDB_FORMULATION = 131;
inline constexpr int IDB_LOGO = 155;

// Dialog templates.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_PROJECT_INFO = 140;
inline constexpr int IDD_PLATE_INPUT = 142;
/// Plate Input for a metric document: the same dialog with "m" and "mm".
inline constexpr int IDD_PLATE_INPUT_METRIC = 144;

// Dialog results and buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
// By Windows convention this marks controls that need no identity, so several in one dialog may
// carry it.
inline constexpr int IDC_STATIC = -1;

// Controls of the Plate Input dialog.
inline constexpr int IDC_SIDE_A = 1006;
inline constexpr int IDC_SIDE_B = 1007;
inline constexpr int IDC_THICKNESS = 1008;
inline constexpr int IDC_CORRECTION = 1009;
inline constexpr int IDC_POISSON = 1012;

// Controls of the Project Information dialog.
inline constexpr int IDC_COMPANY = 1043;
inline constexpr int IDC_CLIENT = 1044;
inline constexpr int IDC_PROJECT = 1045;
inline constexpr int IDC_PROJECT_NO = 1046;
inline constexpr int IDC_ENGINEER = 1047;
inline constexpr int IDC_COMPANY2 = 1048;
inline constexpr int IDC_TASK = 1049;

// The program's own commands.
inline constexpr int ID_INPUT_PROJECT_INFO = 140;
inline constexpr int ID_INPUT_PLATE = 142;
// Equal to IDD_PLATE_INPUT_METRIC, yet a separate thing: this number keys a string and a command,
// that one a dialog template.
inline constexpr int ID_INPUT_METRIC = 144;

// Standard commands.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_FILE_NEW = 0xE100;  // 57600
inline constexpr int ID_FILE_OPEN = 0xE101;
inline constexpr int ID_FILE_CLOSE = 0xE102;
inline constexpr int ID_FILE_SAVE = 0xE103;
inline constexpr int ID_FILE_SAVE_AS = 0xE104;
inline constexpr int ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr int ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr int ID_FILE_PRINT = 0xE107;
inline constexpr int ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr int ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr int ID_FILE_SEND_MAIL = 0xE10C;  // 57612
inline constexpr int ID_FILE_MRU_FILE1 = 0xE110;  // 57616
// The last of sixteen consecutive numbers: 0xE110 + 15 = 0xE11F. The next one is already
// ID_EDIT_CLEAR, so the range can't grow upwards.
inline constexpr int ID_FILE_MRU_FILE16 = 0xE11F;  // 57631
inline constexpr int ID_EDIT_CLEAR = 0xE120;  // 57632
inline constexpr int ID_EDIT_CLEAR_ALL = 0xE121;
inline constexpr int ID_EDIT_COPY = 0xE122;
inline constexpr int ID_EDIT_CUT = 0xE123;
inline constexpr int ID_EDIT_FIND = 0xE124;
inline constexpr int ID_EDIT_PASTE = 0xE125;
inline constexpr int ID_EDIT_REPEAT = 0xE128;
inline constexpr int ID_EDIT_REPLACE = 0xE129;
inline constexpr int ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr int ID_EDIT_UNDO = 0xE12B;  // 57643
inline constexpr int ID_EDIT_REDO = 0xE12C;
inline constexpr int ID_WINDOW_SPLIT = 0xE135;  // 57653
inline constexpr int ID_APP_ABOUT = 0xE140;     // 57664
inline constexpr int ID_APP_EXIT = 0xE141;
inline constexpr int ID_HELP_INDEX = 0xE142;
inline constexpr int ID_HELP_FINDER = 0xE143;
inline constexpr int ID_HELP_USING = 0xE144;
inline constexpr int ID_CONTEXT_HELP = 0xE145;  // 57669
inline constexpr int ID_HELP = 0xE146;
inline constexpr int ID_DEFAULT_HELP = 0xE147;
inline constexpr int ID_NEXT_PANE = 0xE150;  // 57680
inline constexpr int ID_PREV_PANE = 0xE151;
inline constexpr int ID_INDICATOR_EXT = 0xE700;  // 59136
inline constexpr int ID_INDICATOR_CAPS = 0xE701;
inline constexpr int ID_INDICATOR_NUM = 0xE702;
inline constexpr int ID_INDICATOR_SCRL = 0xE703;
inline constexpr int ID_INDICATOR_OVR = 0xE704;
inline constexpr int ID_INDICATOR_REC = 0xE705;
inline constexpr int ID_VIEW_TOOLBAR = 0xE800;     // 59392
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;  // 59393

// Child windows of the frame.
inline constexpr int AFX_IDW_TOOLBAR = 0xE800;
// Same number as ID_VIEW_STATUS_BAR, just as the toolbar window matches ID_VIEW_TOOLBAR, so a
// show-or-hide command directly names its bar.
inline constexpr int AFX_IDW_STATUS_BAR = 0xE801;

// Standard strings.
inline constexpr int AFX_IDS_APP_TITLE = 0xE000;  // 57344
inline constexpr int AFX_IDS_IDLEMESSAGE = 0xE001;
inline constexpr int AFX_IDS_HELPMODEMESSAGE = 0xE002;
inline constexpr int AFX_IDS_SCSIZE = 0xEF00;  // 61184
inline constexpr int AFX_IDS_SCMOVE = 0xEF01;
inline constexpr int AFX_IDS_SCMINIMIZE = 0xEF02;
inline constexpr int AFX_IDS_SCMAXIMIZE = 0xEF03;
inline constexpr int AFX_IDS_SCNEXTWINDOW = 0xEF04;
inline constexpr int AFX_IDS_SCPREVWINDOW = 0xEF05;
inline constexpr int AFX_IDS_SCCLOSE = 0xEF06;
// The gap after 0xEF06 follows the Windows system commands, which lie 16 apart from SC_SIZE:
// SC_RESTORE is 0xF120, and (0xF120 - 0xF000) / 16 = 0x12, hence 0xEF12.
inline constexpr int AFX_IDS_SCRESTORE = 0xEF12;  // 61202
inline constexpr int AFX_IDS_SCTASKLIST = 0xEF13;
inline constexpr int AFX_IDS_PREVIEW_CLOSE = 0xF005;  // 61445

// Ties the hexadecimal values to their decimal forms, so a mistyped digit in one of these stops
// the build.
static_assert(ID_FILE_NEW == 57600 && ID_FILE_SEND_MAIL == 57612 && ID_FILE_MRU_FILE1 == 57616);
static_assert(ID_EDIT_UNDO == 57643 && ID_APP_ABOUT == 57664 && ID_CONTEXT_HELP == 57669 && ID_NEXT_PANE == 57680);
static_assert(ID_INDICATOR_CAPS == 59137 && ID_VIEW_TOOLBAR == 59392 && AFX_IDS_SCRESTORE == 61202);
static_assert(AFX_IDS_PREVIEW_CLOSE == 61445 && ID_WINDOW_SPLIT == 57653);
