// The configuration-name translator: the name of the configuration item
// ("features.dnd.enable", "account.1.user_name") that an ini file, section and
// key hold, as the provisioning server knows it.
//
// Its data file (/boot/bin/nameBridge.xml) is an XML document whose root
// element (any name) holds one "item" element per row:
//   <item file="/config/user/user.ini" section="Features" key="BLFLedOffIdle"
//         name="features.blf_led_off_idle" kind="0"/>
// "file" is the ini file as a device path. One "%d" in it stands for a number
// of one to three digits (the line files "sipAccount%d.cfg"); a "%d" in the
// name is then replaced by that number plus one (lines count from 1 in the
// item names). The low byte of "kind" marks items never printed or exported
// by the changed-settings export: 1 a secret (passwords, PINs), 2 a value the
// device owns (it is never forced back from the server); 0 or absent: none.
// Rows without file, section, key or name, and names over 511 characters, are
// skipped with a log line.
#pragma once

// Loads the data file (a device path). 0 when loaded; non-zero when it cannot
// be read or is no XML document (nothing is loaded then).
int load_trans(const char* dataFile);

// The item name of a key: 0 when the key has a name, written NUL-terminated to
// name (size bytes; a name that does not fit is refused, not cut) with its
// kind; non-zero when it has none, when nothing is loaded or on a bad argument.
int get_config_name_by_path(const char* iniPath, const char* section, const char* key, char* name, int size,
                            int* kind);

// Lets go of the loaded rows.
void release_trans();
