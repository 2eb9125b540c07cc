// A text box: a one-line field, or a multi-line one with a vertical scroll
// bar in which Tab moves the focus on.
//
// The multi-line box gives back exactly the text it was given. Its document
// breaks lines at CR LF, lone CR, LF and U+2029 alike and keeps a paragraph
// separator in their place, so the box remembers which one each break was;
// a break the user makes is an LF. No-break spaces and U+2028 stay as they
// are in the document's raw text.
#include "toolkit/qt/window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <vector>

namespace toolkit::qt {

namespace {

constexpr QChar paragraph = QChar::ParagraphSeparator;

// The text split at its line breaks: the lines joined by paragraph
// separators, and each break as it was.
struct Lines {
    QString joined;
    std::vector<QString> breaks;
};

Lines splitLines(const QString& text) {
    Lines lines;
    lines.joined.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.breaks.emplace_back(QStringLiteral("\r\n"));
            ++i;
        } else if (ch == u'\r' || ch == u'\n' || ch == paragraph) {
            lines.breaks.emplace_back(ch);
        } else {
            lines.joined += ch;
            continue;
        }
        lines.joined += paragraph;
    }
    return lines;
}

// Laying out a word far wider than the box costs time that grows with the
// square of its length when lines break at word boundaries: a text with
// such a word breaks anywhere.
bool hasLongWord(const QString& text) {
    constexpr qsizetype longWord = 2000;
    qsizetype run = 0;
    for (const QChar ch : text) {
        run = ch.isSpace() ? 0 : run + 1;
        if (run > longWord) {
            return true;
        }
    }
    return false;
}

class TextBoxImpl final : public ControlImpl<TextBox> {
  public:
    TextBoxImpl(WindowImpl& window, const TextBoxDesign& design)
        : ControlImpl(window, make(window.client(), design.multiLine)) {
        widget_->setAccessibleName(qstr(design.accessibleName));
        if (auto* edit = memo()) {
            QObject::connect(edit, &QPlainTextEdit::textChanged, window.guard(),
                             [this] { edited(); });
            // Told before the changed lines are laid out.
            QObject::connect(edit->document(), &QTextDocument::contentsChange, window.guard(),
                             [this](int from, int, int added) { keepShaping(from, added); });
        }
        setText(design.text);
    }

    std::string text() const override {
        if (memo() == nullptr) {
            return static_cast<QLineEdit*>(widget_)->text().toStdString();
        }
        QString text;
        text.reserve(raw_.size() + static_cast<qsizetype>(breaks_.size()));
        std::size_t next = 0;
        for (const QChar ch : raw_) {
            if (ch != paragraph) {
                text += ch;
            } else {
                text += next < breaks_.size() ? breaks_[next] : QStringLiteral("\n");
                ++next;
            }
        }
        return text.toStdString();
    }
    void setText(const std::string& text) override {
        QPlainTextEdit* edit = memo();
        if (edit == nullptr) {
            static_cast<QLineEdit*>(widget_)->setText(qstr(text));
            return;
        }
        Lines lines = splitLines(qstr(text));
        const QTextOption::WrapMode wrap = hasLongWord(lines.joined)
                                               ? QTextOption::WrapAnywhere
                                               : QTextOption::WrapAtWordBoundaryOrAnywhere;
        setting_ = true;
        settleWidth(edit);
        if (edit->wordWrapMode() != wrap) {
            edit->clear(); // else the old text is laid out again in the new mode
            edit->setWordWrapMode(wrap);
        }
        edit->setPlainText(lines.joined);
        setting_ = false;
        raw_ = edit->document()->toRawText();
        breaks_ = std::move(lines.breaks);
    }

  private:
    QPlainTextEdit* memo() const { return qobject_cast<QPlainTextEdit*>(widget_); }

    // A hidden box gets its size only as it shows, and the document is laid
    // out again at every change of width: the text is laid out once, at the
    // box's own width, when that size is given to it before the text.
    static void settleWidth(QPlainTextEdit* edit) {
        for (QWidget* widget : {static_cast<QWidget*>(edit), edit->viewport()}) {
            if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
                QResizeEvent resized(widget->size(), QSize());
                QCoreApplication::sendEvent(widget, &resized);
                widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            }
        }
    }

    // A line keeps its shaped glyphs and character attributes after it is
    // laid out: the cursor, the painting and each blink of the cursor would
    // otherwise shape the whole line again, the longest first.
    void keepShaping(int from, int added) {
        const QTextDocument* document = memo()->document();
        const QTextBlock last = document->findBlock(from + added);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            block.layout()->setCacheEnabled(true);
            if (block == last) {
                break;
            }
        }
    }

    // The user's edit, found as the part between what stayed the same at
    // either end: the breaks it removed go, the ones it made are LFs.
    void edited() {
        if (setting_) {
            return;
        }
        const QString now = memo()->document()->toRawText();
        qsizetype start = 0;
        const qsizetype shorter = std::min(raw_.size(), now.size());
        while (start < shorter && raw_[start] == now[start]) {
            ++start;
        }
        qsizetype oldEnd = raw_.size();
        qsizetype newEnd = now.size();
        while (oldEnd > start && newEnd > start && raw_[oldEnd - 1] == now[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
        const auto count = [](const QString& text, qsizetype from, qsizetype to) {
            return static_cast<std::size_t>(
                QStringView(text).sliced(from, to - from).count(paragraph));
        };
        const std::size_t first = std::min(count(raw_, 0, start), breaks_.size());
        const std::size_t removed = std::min(count(raw_, start, oldEnd), breaks_.size() - first);
        const auto at = breaks_.begin() + static_cast<std::ptrdiff_t>(first);
        breaks_.insert(breaks_.erase(at, at + static_cast<std::ptrdiff_t>(removed)),
                       count(now, start, newEnd), QStringLiteral("\n"));
        raw_ = now;
    }

    static QWidget* make(QWidget* parent, bool multiLine) {
        if (!multiLine) {
            auto* line = new QLineEdit(parent);
            line->setMaxLength(std::numeric_limits<int>::max()); // the settings file's limit rules
            return line;
        }
        auto* edit = new QPlainTextEdit(parent);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setTabChangesFocus(true);
        return edit;
    }

    QString raw_; // the document's text, paragraph separators at the breaks
    std::vector<QString> breaks_;
    bool setting_ = false;
};

} // namespace

TextBox& WindowImpl::addTextBox(const TextBoxDesign& design) {
    return adopt(std::make_unique<TextBoxImpl>(*this, design), design.place, design.tabIndex);
}

} // namespace toolkit::qt
