// The translation table /phone/resource/cfgshift.xml read into its records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "XmlHelpers.h"

namespace cfgshift {

// One record of the table: each of its six attributes absent or its text,
// as a part of the text its table holds (TranslateTable::Value).
struct TableRecord {
    enum Field { kSrcFile, kSrcSec, kSrcKey, kDstFile, kDstSec, kDstKey, kFieldCount };
    uint32_t offset[kFieldCount];
    uint32_t size[kFieldCount];
    uint8_t present = 0;  // one bit for each field present
};

// The attribute names of the fields, in Field order.
extern const char* const kTableFieldNames[TableRecord::kFieldCount];

// A table read from its text: the child elements of the root element in
// document order, with the attributes TinyXML reads from them. A plain table
// (elements with quoted attributes without references, comments, blanks, an
// XML declaration) is read by one scan of the text; any other is parsed by
// TinyXML. The records point into the object.
class TranslateTable {
public:
    // What LoadXmlFile gives for the file; kXmlLoaded also for a table
    // without records.
    XmlLoad Load(const std::string& path, std::string& error);
    // What ParseXmlText gives for the text. scan false: always parsed by
    // TinyXML.
    XmlLoad Parse(std::string content, std::string& error, bool scan = true);
    const std::vector<TableRecord>& Records() const { return m_records; }
    static bool Has(const TableRecord& record, TableRecord::Field field) { return (record.present >> field & 1) != 0; }
    // The field's text; empty when it is absent.
    std::string_view Value(const TableRecord& record, TableRecord::Field field) const
    {
        return Has(record, field) ? std::string_view(m_base + record.offset[field], record.size[field])
                                  : std::string_view();
    }
    // Whether the records of the last Parse came from the scan.
    bool Scanned() const { return m_scanned; }

private:
    std::string m_content;
    std::string m_converted;
    std::string m_parsed;  // the attribute values TinyXML read, one after another
    const char* m_base = nullptr;  // what the records' offsets count from
    std::vector<TableRecord> m_records;
    bool m_scanned = false;
};

// The scan of a plain table alone, on a text that CheckXmlText passed: true
// with the records TinyXML reads from it (offsets into the text); false when
// the text is not a plain table (records then undefined).
bool ScanPlainTable(const std::string& text, std::vector<TableRecord>& records);

}  // namespace cfgshift
