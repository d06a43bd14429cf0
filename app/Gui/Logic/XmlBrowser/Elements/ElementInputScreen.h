// An InputScreen object: a form whose fields are submitted to the object's
// URL as "Parameter=value" pairs.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "XmlBrowser/Elements/ElementBase.h"
#include "qel/trace.h"

class CElementInputScreen : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;
    // With an http(s) link: the selection of the field at the index appended.
    void UpdateURI(std::string& uri, int index) override;

    // The Parameter / Selection of the field at the position; "" when none.
    std::string GetParamByIndex(int index);
    std::string GetSelectionByFocus(int index);
    // Appends the entered values (field index to text, ascending; indexes
    // beyond the fields skipped) and the focused field's selection to the
    // URL and follows it; false for no values.
    bool Submit(std::map<int, std::string>* values);

    XBInputData* _GetXData() const { return XData<XBInputData>(); }

private:
    InputField* GetField(int index);
    // The values of password fields: no log line shows them while the form
    // lives.
    std::vector<std::unique_ptr<platform::ScopedLogSecret>> m_secrets;
};
