// The IP cameras of "/config/data/ipcameradata.xml", in file order. Entries
// are found by their id name; camera N is "IPCamera<N>". The file is read
// when the model is made, written (atomically) after every change, and
// written again at destruction only while a change is not yet on disk: a
// file that could not be read is never overwritten.
#pragma once

#include <string>
#include <vector>

#include "Setting/Video/VideoData.h"

namespace NS_SETTING {

class CIPCameraModel {
public:
    CIPCameraModel();
    ~CIPCameraModel();
    CIPCameraModel(const CIPCameraModel&) = delete;
    CIPCameraModel& operator=(const CIPCameraModel&) = delete;

    // Copies camera `index`; false for a negative index, no such entry or a
    // null record.
    bool GetDataByClickAction(IPCameraData* data, int index) const;
    // Assigns the record (id name included) to camera `index` and writes the
    // file; false when there is no such entry.
    bool SetDataByClickAction(const IPCameraData& data, int index);
    // The first entry with that id name; null when none.
    IPCameraData* GetDataByIDName(const std::string& idName) const;
    // "IPCamera" and the index in decimal.
    static std::string MyId2Name(int index);
    // Replaces the list with the file's entries; false (list empty) when the
    // file is missing, not XML, or has no IPCamera root with a first item.
    bool MyLoadXmlFile(const std::string& name);
    // Writes every entry over the file; false (old file kept) on failure.
    bool MySaveXmlFile();
    const std::vector<IPCameraData*>& Cameras() const { return m_vecData; }

private:
    void MyInit();
    void MyFinal();
    void MyClear();
    std::string MyPath() const;

    std::vector<IPCameraData*> m_vecData;
    std::string m_strFile;
    // A change not yet written.
    bool m_bUnsaved = false;
};

}  // namespace NS_SETTING
