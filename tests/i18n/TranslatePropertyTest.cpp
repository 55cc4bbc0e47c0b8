#include "i18n/TranslateProperty.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

// One property name on one kind of widget: the widget made inside a window, and what the
// widget shows afterwards.
struct PropertyCase {
    const char* name;
    std::function<QObject*(QWidget* window)> make;
    const char16_t* property;
    const char16_t* value;
    std::function<QString(QObject*)> read;
    QString expected;
};

template <typename W>
std::function<QObject*(QWidget*)> Make() {
    return [](QWidget* window) { return new W(window); };
}

template <typename W>
std::function<QString(QObject*)> Read(QString (W::*getter)() const) {
    return [getter](QObject* o) { return (static_cast<W*>(o)->*getter)(); };
}

QObject* TheWindow(QWidget* window) {
    return window;
}

QObject* ComboWithItems(QWidget* window, bool editable) {
    auto* combo = new QComboBox(window);
    combo->setEditable(editable);
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(1);
    return combo;
}

QString ComboState(QObject* o) {
    auto* combo = static_cast<QComboBox*>(o);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items.join(u'|') + u'@' + QString::number(combo->currentIndex()) + u'=' +
           combo->currentText();
}

QObject* ListWithItems(QWidget* window) {
    auto* list = new QListWidget(window);
    list->addItems({"a", "b", "c"});
    list->setCurrentRow(2);
    return list;
}

QString ListState(QObject* o) {
    auto* list = static_cast<QListWidget*>(o);
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items.join(u'|') + u'@' + QString::number(list->currentRow());
}

QObject* TabPage(QWidget* window) {
    auto* tabs = new QTabWidget(window);
    tabs->addTab(new QWidget, "first");
    auto* page = new QWidget;
    tabs->addTab(page, "second");
    return page;
}

QString TabText(QObject* o) {
    auto* page = static_cast<QWidget*>(o);
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs->tabText(tabs->indexOf(page));
}

QObject* OneColumnListView(QWidget* window) {
    auto* view = new QTreeWidget(window);
    view->setColumnCount(1);
    view->setHeaderLabels({""});
    return view;
}

QString ListViewState(QObject* o) {
    auto* view = static_cast<QTreeWidget*>(o);
    return QString::number(view->columnCount()) + u':' + view->headerItem()->text(0) + u'/' +
           view->toolTip();
}

QObject* TwoPanelStatusBar(QWidget* window) {
    auto* bar = new QStatusBar(window);
    bar->addWidget(new QLabel("p0"));
    bar->addWidget(new QLabel("p1"));
    return bar;
}

QString PanelTexts(QObject* o) {
    QStringList texts;
    for (QLabel* label : static_cast<QStatusBar*>(o)->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts.join(u'|') + u'/' + static_cast<QWidget*>(o)->toolTip();
}

QString MemoText(QObject* o) {
    return static_cast<QPlainTextEdit*>(o)->toPlainText();
}

QString ToolTip(QObject* o) {
    return static_cast<QWidget*>(o)->toolTip();
}

class TranslatePropertyTest : public ::testing::TestWithParam<PropertyCase> {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

TEST_P(TranslatePropertyTest, SetsWhatTheNameMeansForTheKind) {
    const PropertyCase& c = GetParam();
    QWidget window;
    QObject* component = c.make(&window);
    TranslateProperty(component, QString::fromUtf16(c.property), QString::fromUtf16(c.value));
    EXPECT_EQ(c.read(component), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, TranslatePropertyTest,
    ::testing::Values(
        PropertyCase{"WindowCaption", TheWindow, u"Caption", u"Окно", Read(&QWidget::windowTitle),
                     "Окно"},
        PropertyCase{"NameWithoutCase", TheWindow, u"cAPTION", u"T", Read(&QWidget::windowTitle),
                     "T"},
        PropertyCase{"WindowHint", TheWindow, u"Hint", u"tip", ToolTip, "tip"},
        PropertyCase{"GroupBoxCaption", Make<QGroupBox>(), u"Caption", u"Box",
                     Read(&QGroupBox::title), "Box"},
        PropertyCase{"PushButtonCaption", Make<QPushButton>(), u"Caption", u"Go",
                     Read(&QAbstractButton::text), "Go"},
        PropertyCase{"ToolButtonCaption", Make<QToolButton>(), u"Caption", u"A",
                     Read(&QAbstractButton::text), "A"},
        PropertyCase{"CheckBoxCaption", Make<QCheckBox>(), u"Caption", u" Commit ",
                     Read(&QAbstractButton::text), " Commit "},
        PropertyCase{"RadioButtonCaption", Make<QRadioButton>(), u"Caption", u"R",
                     Read(&QAbstractButton::text), "R"},
        PropertyCase{"ButtonHint", Make<QPushButton>(), u"Hint", u"Press", ToolTip, "Press"},
        PropertyCase{"LabelCaption", Make<QLabel>(), u"Caption", u"Path:", Read(&QLabel::text),
                     "Path:"},
        PropertyCase{"EditText", Make<QLineEdit>(), u"Text", u"1000", Read(&QLineEdit::text),
                     "1000"},
        PropertyCase{"EditHasNoCaption", Make<QLineEdit>(), u"Caption", u"x",
                     Read(&QLineEdit::text), ""},
        PropertyCase{"MemoLinesAreAList", Make<QPlainTextEdit>(), u"Lines", u"SELECT \"* FROM t\"",
                     MemoText, "SELECT\n* FROM t"},
        PropertyCase{"MemoText", Make<QPlainTextEdit>(), u"Text", u"a b", MemoText, "a b"},
        PropertyCase{"ComboItemsKeepIndex", [](QWidget* w) { return ComboWithItems(w, false); },
                     u"Items", u"x,y,z", ComboState, "x|y|z@1=y"},
        PropertyCase{"ComboItemsShorterThanIndex",
                     [](QWidget* w) { return ComboWithItems(w, false); }, u"Items", u"x",
                     ComboState, "x@-1="},
        PropertyCase{"ComboTextSelectsItem", [](QWidget* w) { return ComboWithItems(w, false); },
                     u"Text", u"c", ComboState, "a|b|c@2=c"},
        PropertyCase{"EditableComboText", [](QWidget* w) { return ComboWithItems(w, true); },
                     u"Text", u"UDL", ComboState, "a|b|c@1=UDL"},
        PropertyCase{"ComboHasNoLines", [](QWidget* w) { return ComboWithItems(w, false); },
                     u"Lines", u"x", ComboState, "a|b|c@1=b"},
        PropertyCase{"ListBoxItemsKeepIndex", ListWithItems, u"Items", u"x y z", ListState,
                     "x|y|z@2"},
        PropertyCase{"TabPageCaption", TabPage, u"Caption", u"Источник", TabText, "Источник"},
        PropertyCase{"ActionCaption", Make<QAction>(), u"Caption", u"Открыть", Read(&QAction::text),
                     "Открыть"},
        PropertyCase{"ActionHint", Make<QAction>(), u"Hint", u"h", Read(&QAction::toolTip), "h"},
        PropertyCase{"OtherControlHint", Make<QFrame>(), u"Hint", u"panel", ToolTip, "panel"},
        PropertyCase{"UnknownProperty", Make<QLabel>(), u"Color", u"clRed", Read(&QLabel::text),
                     ""},
        PropertyCase{"ListViewColumnsStopAtLastColumn", OneColumnListView, u"LVCOLUMNS",
                     u"Секция Второй Третий", ListViewState, "1:Секция/"},
        PropertyCase{"ListViewColumnsExactName", OneColumnListView, u"lvcolumns", u"X",
                     ListViewState, "1:/"},
        PropertyCase{"ListViewTakesNoHint", OneColumnListView, u"Hint", u"tip", ListViewState,
                     "1:/"},
        PropertyCase{"StatusBarPanels", TwoPanelStatusBar, u"SBPANELS", u"one,two,three",
                     PanelTexts, "one|two/"},
        PropertyCase{"StatusBarTakesNoHint", TwoPanelStatusBar, u"Hint", u"tip", PanelTexts,
                     "p0|p1/"},
        PropertyCase{"MenuHasNoText", Make<QMenu>(), u"Caption", u"m", Read(&QMenu::title), ""}),
    [](const ::testing::TestParamInfo<PropertyCase>& param) {
        return std::string(param.param.name);
    });

TEST(TranslatePropertyNullTest, NullComponentIsIgnored) {
    TranslateProperty(nullptr, "Caption", "x");
}

}  // namespace
}  // namespace quorvane
