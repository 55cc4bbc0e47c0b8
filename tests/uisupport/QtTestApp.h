// The one QApplication of a widget test program, on Qt's offscreen platform so that the
// tests need no display. Call EnsureQtApp() before creating a widget.
#pragma once

#include <QApplication>

namespace quorvane::test {

inline QApplication& EnsureQtApp() {
    static int argc = 1;
    static char name[] = "quorvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace quorvane::test
