// Placement of device paths under the root given by PHONE_ROOT.
#pragma once

#include <string>

namespace platform {

// The root directory taken from PHONE_ROOT ("" when unset: the real root).
std::string phoneRoot();
// Changes the root at run time (tests give every case a fresh one).
void setPhoneRoot(const std::string& root);

// Maps an absolute device path ("/config/...", "/tmp/...") under the root.
// A path that already lies under the root, or a relative path, is returned
// unchanged, so mapping twice is harmless.
std::string devicePath(const std::string& path);

// Creates the folders of a path's parent (like mkdir -p); true when they exist.
bool makeParentDirs(const std::string& mappedPath);

// How far a write has reached the disk when writeFileAtomic returns.
enum class Durability {
    // The content and the rename both: users' data (the default).
    kSynced,
    // Neither: a crash may leave the file missing or empty, for a file its
    // reader makes anew when it is missing or unreadable.
    kUnsynced,
};

// Permission bits of a file that writeFileAtomic makes: readable by all, or,
// for a file that holds secrets (passwords, PINs, keys), by its owner alone.
const unsigned int kPublicFileMode = 0644;
const unsigned int kSecretFileMode = 0600;

// Writes a whole file through a temporary file in the same folder that is
// renamed over the target: a crash or a full disk never leaves a half-written
// file. The path is mapped. False (old file kept) when any step fails.
// A file that is replaced keeps its permission bits, and its owner and group
// where the process may set them; a new file gets newFileMode.
bool writeFileAtomic(const std::string& path, const std::string& content,
                     Durability durability = Durability::kSynced, unsigned int newFileMode = kPublicFileMode);
// Removes the temporary files that writes of the path (mapped) left behind
// when their process was killed; the next write of the path does it as well.
void removeStaleTempFiles(const std::string& path);
// Reads a whole file (path mapped). False when it cannot be opened.
bool readFile(const std::string& path, std::string& content);

}  // namespace platform
