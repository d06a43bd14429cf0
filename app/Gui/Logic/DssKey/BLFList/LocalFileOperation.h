// The background job of one BLF-list notification: carries the body to a
// worker thread of the task actions and parses it there. The key manager gets
// it back on the main thread with the parse result inside.
#pragma once

#include <functional>
#include <string>

#include "DssKey/BLFList/BLFListParse.h"
#include "TaskAction/LocalFileAction.h"

class CLocalFileOperation : public NS_TA::CLocalFileAction {
public:
    // text is the body itself when inMemory is set (the key manager always
    // sets it), else the path of a file that holds it.
    CLocalFileOperation(const std::string& text, bool inMemory);
    ~CLocalFileOperation() override;

    bool Exec() override;
    // Parses the body; true when it held a resource list.
    bool Read() override;

    void SetBLFListLine(int line) { m_iBLFListLine = line; }
    int GetBLfListLine() const { return m_iBLFListLine; }
    CBLFListParse* GetBLFListParse() { return &m_objParse; }
    // The order of this job among the jobs of its line (set by the manager).
    void SetSequence(unsigned long sequence) { m_nSequence = sequence; }
    unsigned long GetSequence() const { return m_nSequence; }
    // What the parse gave (0 before it ran or without a resource list).
    int GetParseResult() const { return m_iParseResult; }
    // Tests: called on the worker thread with the body before each parse
    // (to hold one parse back); an empty function for none. Set while no
    // parse runs.
    static void SetBeforeParse(std::function<void(const std::string& body)> hook);

private:
    bool m_bInMemory;
    int m_iBLFListLine;
    unsigned long m_nSequence;
    int m_iParseResult;
    CBLFListParse m_objParse;
};
