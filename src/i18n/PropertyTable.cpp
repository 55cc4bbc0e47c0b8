#include "i18n/PropertyTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <iterator>

#include "i18n/ListSyntax.h"

namespace quorvane {

namespace {

// The tab widget that shows `page` as one of its pages, or null.
QTabWidget* TabWidgetOf(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

template <typename Widget>
Widget* As(QObject* component) {
    return static_cast<Widget*>(component);
}

void SetToolTip(QObject* c, const QString& v) {
    As<QWidget>(c)->setToolTip(v);
}

// Items of a combo box or list box are replaced; the selected index it had is put back.
void SetComboItems(QObject* c, const QString& v) {
    auto* combo = As<QComboBox>(c);
    const int selected = combo->currentIndex();
    combo->clear();
    combo->addItems(SplitList(v));
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
}

void SetListItems(QObject* c, const QString& v) {
    auto* list = As<QListWidget>(c);
    const int selected = list->currentRow();
    list->clear();
    list->addItems(SplitList(v));
    list->setCurrentRow(selected < list->count() ? selected : -1);
}

void SetComboText(QObject* c, const QString& v) {
    auto* combo = As<QComboBox>(c);
    if (combo->isEditable()) {
        combo->setEditText(v);
    } else {
        combo->setCurrentText(v);
    }
}

const PropertyBinding kBindings[] = {
    {"Caption", WidgetKind::Window,
     [](QObject* c, const QString& v) { As<QWidget>(c)->setWindowTitle(v); }},
    {"Hint", WidgetKind::Window, SetToolTip},

    {"Caption", WidgetKind::GroupBox,
     [](QObject* c, const QString& v) { As<QGroupBox>(c)->setTitle(v); }},
    {"Hint", WidgetKind::GroupBox, SetToolTip},

    {"Caption", WidgetKind::Button,
     [](QObject* c, const QString& v) { As<QAbstractButton>(c)->setText(v); }},
    {"Hint", WidgetKind::Button, SetToolTip},

    {"Caption", WidgetKind::Label, [](QObject* c, const QString& v) { As<QLabel>(c)->setText(v); }},
    {"Hint", WidgetKind::Label, SetToolTip},

    {"Text", WidgetKind::LineEdit,
     [](QObject* c, const QString& v) { As<QLineEdit>(c)->setText(v); }},
    {"Hint", WidgetKind::LineEdit, SetToolTip},

    {"Text", WidgetKind::Memo,
     [](QObject* c, const QString& v) { As<QPlainTextEdit>(c)->setPlainText(v); }},
    {"Lines", WidgetKind::Memo,
     [](QObject* c, const QString& v) {
         As<QPlainTextEdit>(c)->setPlainText(SplitList(v).join(u'\n'));
     }},
    {"Hint", WidgetKind::Memo, SetToolTip},

    {"Text", WidgetKind::ComboBox, SetComboText},
    {"Items", WidgetKind::ComboBox, SetComboItems},
    {"Hint", WidgetKind::ComboBox, SetToolTip},

    {"Items", WidgetKind::ListBox, SetListItems},
    {"Hint", WidgetKind::ListBox, SetToolTip},

    {"Caption", WidgetKind::TabPage,
     [](QObject* c, const QString& v) {
         auto* page = As<QWidget>(c);
         QTabWidget* tabs = TabWidgetOf(page);
         tabs->setTabText(tabs->indexOf(page), v);
     }},
    {"Hint", WidgetKind::TabPage, SetToolTip},

    {"Hint", WidgetKind::Control, SetToolTip},

    {"Caption", WidgetKind::Action,
     [](QObject* c, const QString& v) { As<QAction>(c)->setText(v); }},
    {"Hint", WidgetKind::Action,
     [](QObject* c, const QString& v) { As<QAction>(c)->setToolTip(v); }},
};

}  // namespace

WidgetKind KindOf(const QObject* component) {
    if (qobject_cast<const QAction*>(component) != nullptr) {
        return WidgetKind::Action;
    }
    const auto* widget = qobject_cast<const QWidget*>(component);
    if (widget == nullptr) {
        return WidgetKind::Other;
    }
    if (qobject_cast<const QTreeWidget*>(widget) != nullptr) {
        return WidgetKind::ListView;
    }
    if (qobject_cast<const QStatusBar*>(widget) != nullptr) {
        return WidgetKind::StatusBar;
    }
    if (qobject_cast<const QPlainTextEdit*>(widget) != nullptr) {
        return WidgetKind::Memo;
    }
    if (qobject_cast<const QComboBox*>(widget) != nullptr) {
        return WidgetKind::ComboBox;
    }
    if (qobject_cast<const QListWidget*>(widget) != nullptr) {
        return WidgetKind::ListBox;
    }
    if (qobject_cast<const QMenu*>(widget) != nullptr) {
        return WidgetKind::Menu;
    }
    if (widget->isWindow()) {
        return WidgetKind::Window;
    }
    if (qobject_cast<const QGroupBox*>(widget) != nullptr) {
        return WidgetKind::GroupBox;
    }
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        return WidgetKind::Button;
    }
    if (qobject_cast<const QLabel*>(widget) != nullptr) {
        return WidgetKind::Label;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
        return WidgetKind::LineEdit;
    }
    if (TabWidgetOf(widget) != nullptr) {
        return WidgetKind::TabPage;
    }
    return WidgetKind::Control;
}

const PropertyBinding* FindProperty(WidgetKind kind, const QString& name) {
    for (const PropertyBinding& binding : kBindings) {
        if (binding.kind == kind &&
            name.compare(QLatin1String(binding.name), Qt::CaseInsensitive) == 0) {
            return &binding;
        }
    }
    return nullptr;
}

}  // namespace quorvane
