// The wizard dialog's form: the credentials panel and the page text.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

// Builds the dialog's widgets at fixed pixel positions and exposes them through public pointers,
// which are null until setupUi has run and dangle once the dialog, which owns the widgets through
// their Qt parents, is destroyed.
class Ui_CDlgAutoboardClass {
public:
    QFrame* frmRedirector = nullptr;
    QLineEdit* editPassword = nullptr;
    QLabel* labUserName = nullptr;
    QLabel* labPassword = nullptr;
    QLineEdit* editUserName = nullptr;
    QLabel* labText = nullptr;

    void setupUi(QDialog* dialog)
    {
        dialog->setObjectName("CDlgAutoboardClass");
        dialog->resize(492, 242);
        dialog->setWindowTitle("CDlgAutoboard");
        frmRedirector = new QFrame(dialog);
        frmRedirector->setObjectName("frmRedirector");
        frmRedirector->setGeometry(30, 50, 471, 141);
        frmRedirector->setFrameShape(QFrame::StyledPanel);
        frmRedirector->setFrameShadow(QFrame::Raised);
        // Positions inside the frame count from its corner: this field at (150, 50) lands at (180,
        // 100) in the dialog. The default tab order follows creation order, so moving these blocks
        // changes it.
        editPassword = new QLineEdit(frmRedirector);
        editPassword->setObjectName("editPassword");
        editPassword->setGeometry(150, 50, 228, 34);
        labUserName = new QLabel(frmRedirector);
        labUserName->setObjectName("labUserName");
        labUserName->setGeometry(20, 15, 141, 21);
        labUserName->setText("User Name");
        labPassword = new QLabel(frmRedirector);
        labPassword->setObjectName("labPassword");
        labPassword->setGeometry(20, 50, 141, 31);
        labPassword->setText("Password");
        editUserName = new QLineEdit(frmRedirector);
        editUserName->setObjectName("editUserName");
        editUserName->setGeometry(150, 10, 228, 34);
        // Starts at the same height as the frame and, as the later sibling, lies above it where
        // they overlap.
        labText = new QLabel(dialog);
        labText->setObjectName("labText");
        labText->setGeometry(10, 50, 451, 171);
        labText->setWordWrap(true);
    }
};
