// Requests to the expansion-module driver. Each gives -14 without calling the
// driver when the handle is not positive, and otherwise the driver's answer
// (0 success). Any thread.
#pragma once

enum { EXP_DEVICE_NOT_OPEN = -14 };

// 18: (re)initialises a module.
int exp_init_helper(int handle, int index);
// 38: shows a page of a module.
int exp_set_page_helper(int handle, int index, int page);
// 49: the number of attached modules (0 and -14 when the driver refuses).
int exp_get_module_num_helper(int handle, int& num);
// 50: the driver type of a module; prints its arguments and the answer to
// standard output (0 and -14 when the driver refuses).
int exp_get_type_helper(int handle, int index, int& type);

// Drawing requests, sent by the draw thread.
// 24: a label text (at most 46 bytes of it are sent).
int on_exp_msg_ctrl_helper(int handle, int index, int mode, int page, int row, int column, int length,
                           int attributes, const char* text);
// 22: a key lamp.
int on_exp_msg_ctrl_helper2(int handle, int index, int row, int column, int value);
// 38: a page (the same request as exp_set_page_helper).
int on_exp_msg_ctrl_helper3(int handle, int index, int page);
// 32: an icon.
int on_exp_msg_ctrl_helper4(int handle, int index, int page, int row, int column, int icon);
// 34: the backlight.
int on_exp_msg_ctrl_helper5(int handle, int index, int value);
// 36: the contrast.
int on_exp_msg_ctrl_helper6(int handle, int index, int value);
// 46 (plain): the page of a module of kind 39.
int exp_screen_switch_helper(int handle, int index, int page);
