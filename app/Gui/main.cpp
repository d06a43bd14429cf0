/*
 * Starts the phone's GUI; PhoneGuiMain's result becomes the exit code.
 */
#include "PhoneGuiMain.h"

int main(int argc, char** argv)
{
    return PhoneGuiMain(argc, argv);
}
