// One field of an input form: its line edit and the kind of entry it takes.
// The form owns the record; the line edit is a child widget of the form.
#pragma once

#include "XmlBrowser/Records/XmlBrowserTypes.h"

class QLineEdit;

struct LineEditItem {
    QLineEdit* pLineEdit = nullptr;
    INPUT_TYPE eInputType = INPUT_STRING;
};
