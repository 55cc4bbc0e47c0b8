#include "i18n/TranslateProperty.h"

#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>

#include "i18n/ListSyntax.h"
#include "i18n/PropertyTable.h"

namespace quorvane {

namespace {

// Item i of the list becomes the caption of column i, as far as there are columns.
void SetColumnCaptions(QTreeWidget* listView, const QString& value) {
    const QStringList captions = SplitList(value);
    QTreeWidgetItem* header = listView->headerItem();
    for (int i = 0; i < captions.size() && i < listView->columnCount(); ++i) {
        header->setText(i, captions[i]);
    }
}

// The panels of a status bar are its labels, in the order in which they were added, except
// those whose property kNotAPanel is set (a live figure that the language files do not name).
void SetPanelTexts(QStatusBar* statusBar, const QString& value) {
    const QStringList texts = SplitList(value);
    QList<QLabel*> panels = statusBar->findChildren<QLabel*>();
    panels.removeIf([](const QLabel* label) { return label->property(kNotAPanel).toBool(); });
    for (int i = 0; i < texts.size() && i < panels.size(); ++i) {
        panels[i]->setText(texts[i]);
    }
}

}  // namespace

void TranslateProperty(QObject* component, const QString& name, const QString& value) {
    if (component == nullptr) {
        return;
    }
    const WidgetKind kind = KindOf(component);
    // The two list properties are compared exactly, as the language files always write them.
    if (kind == WidgetKind::ListView) {
        if (name == u"LVCOLUMNS") {
            SetColumnCaptions(static_cast<QTreeWidget*>(component), value);
        }
        return;
    }
    if (kind == WidgetKind::StatusBar) {
        if (name == u"SBPANELS") {
            SetPanelTexts(static_cast<QStatusBar*>(component), value);
        }
        return;
    }
    if (const PropertyBinding* binding = FindProperty(kind, name)) {
        binding->assign(component, value);
    }
}

}  // namespace quorvane
