// The start-up benchmark's baseline: a bare offscreen QApplication that, like
// phonegui, writes "QApplication::exec()" to the journal file named by
// PHONE_JOURNAL as it enters its event loop, then runs until it is stopped.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* journal = getenv("PHONE_JOURNAL");
    if (journal != nullptr && *journal != '\0') {
        if (FILE* f = fopen(journal, "a")) {
            fputs("QApplication::exec()\n", f);
            fclose(f);
        }
    }
    return app.exec();
}
