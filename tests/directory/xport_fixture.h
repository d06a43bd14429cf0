// Fixture of the contact exchange tests: a directory root with ring and
// contact-image folders (two listed rings in each ring folder, three contact
// images), helpers that write exchange files and read the model back.
#pragma once

#include <string>

#include "directory_fixture.h"

namespace dirtest {

class XPortTest : public DirectoryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the media folder lists and the media files.
    void WriteMedia() const;
    // Writes /config/data/contact_xported.xml (or another path).
    void WriteExchange(const std::string& content, const std::string& path = kExchange) const;
    bool ExchangeExists() const { return root.exists(kExchange); }
    // The model's contact with that name (null when none).
    static const NS_DIRECTORY::CContactGeneralModel::ItemData* Find(const std::string& name);
    // Starts the model on the given contact files (empty: none).
    void StartWith(const std::string& groups, const std::string& contacts);

    static const char* const kExchange;
    // Listed media (real paths).
    static const char* const kSysRing;    // /phone/resource/sysdata/sound/Ring1.wav
    static const char* const kUserRing;   // /data/userdata/sound/up.wav
    static const char* const kImage1;     // first listed contact image (index 1)
    static const char* const kImage2;     // second listed contact image (index 2)
};

// An exchange document with the declaration.
std::string Xml(const std::string& body);

}  // namespace dirtest
