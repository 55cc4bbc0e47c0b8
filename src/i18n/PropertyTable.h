// The one table that maps the property names language files use ("Caption", "Hint", "Text",
// "Lines", "Items") to the Qt property of each kind of widget. Language files address the
// windows' components by their original property names; this table is where those names
// meet Qt.
#pragma once

#include <QString>

class QObject;

namespace quorvane {

// The kinds of component the form translation tells apart, tested in this order.
enum class WidgetKind {
    ListView,   // QTreeWidget: takes only "LVCOLUMNS"
    StatusBar,  // QStatusBar: takes only "SBPANELS"
    Memo,       // QPlainTextEdit
    ComboBox,   // QComboBox
    ListBox,    // QListWidget
    Menu,       // QMenu (a pop-up menu has no text of its own)
    Window,     // a top-level widget: the translated window itself
    GroupBox,   // QGroupBox
    Button,     // QAbstractButton: push, tool (speed), check and radio buttons
    Label,      // QLabel
    LineEdit,   // QLineEdit
    TabPage,    // a page of a QTabWidget
    Control,    // any other widget
    Action,     // QAction: menu items and the actions of an action list
    Other,      // any other object (such as an image list)
};

WidgetKind KindOf(const QObject* component);

struct PropertyBinding {
    const char* name;  // as language files write it; compared without regard to case
    WidgetKind kind;
    // Sets the property; the component is of `kind`. A string-list property ("Lines",
    // "Items") gets the raw value and reads it with the list syntax.
    void (*assign)(QObject* component, const QString& value);
};

// The binding of `name` on components of `kind`, or null when that kind has no such property.
const PropertyBinding* FindProperty(WidgetKind kind, const QString& name);

}  // namespace quorvane
