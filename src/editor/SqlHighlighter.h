// Colours the SQL of the editor's two memos: keywords, string literals, comments ("--" to the
// line end and "/* */" over several lines), named parameters (":NAME") and field macros
// ("%FIELD%"), each in a colour of its own.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace quorvane {

class SqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    enum class Token { Keyword, String, Comment, Parameter, Macro };

    explicit SqlHighlighter(QTextDocument* document);

    // The format a token of that kind is drawn with.
    const QTextCharFormat& Format(Token token) const;

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QTextCharFormat keyword_;
    QTextCharFormat string_;
    QTextCharFormat comment_;
    QTextCharFormat parameter_;
    QTextCharFormat macro_;
};

}  // namespace quorvane
