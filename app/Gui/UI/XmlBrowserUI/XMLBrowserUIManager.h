// Drives the browser window from the logic's top object.
#pragma once

class CXMLBrowserUIManager {
public:
    // Shows or refreshes the browser window with the logic's top object.
    void UpdateXMLBrowserWnd();
    // Closes the browser window when it is open.
    void ExitXMLBrowserDlg();
};

CXMLBrowserUIManager* GetXBUIManagerInstance();
