// xbrender's object mode: XML browser objects pushed to the phone, one after
// the other, each drawn as the phone shows it.
#pragma once

#include <string>
#include <vector>

namespace xbrender {

// The text in an object that stands for the tool's file server
// ("http://127.0.0.1:<port>", serving the object's own folder).
extern const char kFilesToken[];

struct ObjectOptions {
    std::string outDir = ".";
    std::vector<int> keys;  // key codes, pressed in order after each object
};

// The key code of a key name (digits, "*", "#", "ok", "up", ..., "soft1"-
// "soft4", "line1"-"line10", or a number such as 0x01000013); false for an
// unknown name.
bool KeyCode(const std::string& name, int& code);
// The names KeyCode knows, for the usage text.
const char* KeyNames();

// A file name made of the name: characters other than letters, digits, '_'
// and '-' become '_'.
std::string PictureName(const std::string& name);

// Draws each file into outDir/<name>.png (and outDir/<name>.txt for objects
// without a screen). 0 every file drawn; 2 one or more did not show or could
// not be written (each named on standard error).
int DrawObjects(const std::vector<std::string>& files, const ObjectOptions& options);

}  // namespace xbrender
