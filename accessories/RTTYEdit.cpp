/*
 * Shows incoming text in a read-only edit and turns a double click into a callsign or name event.
 * Append gathers text in FWaiting, and Flush writes it at the end of the document, trims old lines
 * and scrolls down. A mouse press starts the timer, and while it runs Append just gathers; the
 * first tick after the release stops it and flushes. Picking widens the double click's selection
 * to a whole word and lets IsCall judge before IsName.
 */
#include "accessories/RTTYEdit.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The slash comes right before '0' in the character set, so the first range is the slash and the
// digits. Lower case letters end a word.
bool IsWordChar(QChar c) { return (c >= u'/' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

} // namespace

TRTTYEdit::TRTTYEdit(QWidget* Parent) : QTextEdit(Parent), MouseIsDownTimer(platform::CreateTimer(600))
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    setFont(QFont(QStringLiteral("Tahoma")));
    FHighlightList << QStringLiteral("QZ7XW");
    MouseIsDownTimer->OnTimer = [this] {
        if (FMouseIsDown)
            return;
        // Stopped before the flush, so that text appended from then on is written at once.
        MouseIsDownTimer->SetEnabled(false);
        Flush();
    };
}

TRTTYEdit::~TRTTYEdit() = default;

void TRTTYEdit::SetPTT(bool Value)
{
    if (Value == FPTT)
        return;
    // FPTT changes before the break is appended, because Flush picks the colour from it.
    FPTT = Value;
    Append(QStringLiteral("\r"));
}

void TRTTYEdit::Append(const QString& Text)
{
    FWaiting += Text;
    if (!MouseIsDownTimer->Enabled())
        Flush();
}

void TRTTYEdit::Flush()
{
    if (FWaiting.isEmpty())
        return;
    QString text = FWaiting;
    FWaiting.clear();
    // CR LF goes first, or the pair would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(FPTT ? FColorTX : FColorRX);
    c.insertText(text, format);
    if (FMaxLines > 0) {
        // Each pass removes the first block together with its break, so the count falls by one.
        // FMaxLines of 0 means no limit.
        while (uint32_t(document()->blockCount()) > FMaxLines) {
            QTextCursor first(document()->firstBlock());
            first.select(QTextCursor::BlockUnderCursor);
            first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            first.removeSelectedText();
        }
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TRTTYEdit::mousePressEvent(QMouseEvent* Event)
{
    FMouseIsDown = true;
    MouseIsDownTimer->SetEnabled(true);
    QTextEdit::mousePressEvent(Event);
}

void TRTTYEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    FMouseIsDown = false;
    QTextEdit::mouseReleaseEvent(Event);
}

void TRTTYEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTextEdit::mouseDoubleClickEvent(Event);
    PickWord();
}

QString TRTTYEdit::WordAt(int Position) const
{
    const QString all = toPlainText();
    // Position must lie between 0 and the text's length. In "DE DL1ABC K" position 5 grows to
    // "DL1ABC".
    int start = Position;
    while (start > 0 && IsWordChar(all.at(start - 1)))
        --start;
    int end = Position;
    while (end < all.size() && IsWordChar(all.at(end)))
        ++end;
    return all.mid(start, end - start);
}

void TRTTYEdit::PickWord()
{
    QTextCursor c = textCursor();
    QString word = c.selectedText();
    if (word.endsWith(u' ')) {
        word = word.trimmed();
    } else {
        // Extend over the rest of the word, a call's "/" and digits included.
        const QString all = toPlainText();
        // Without a selection both ends start at the cursor.
        int start = c.hasSelection() ? c.selectionStart() : c.position();
        while (start > 0 && IsWordChar(all.at(start - 1)))
            --start;
        int end = c.hasSelection() ? c.selectionEnd() : c.position();
        while (end < all.size() && IsWordChar(all.at(end)))
            ++end;
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        setTextCursor(c);
        word = all.mid(start, end - start);
    }
    if (IsCall(word)) {
        if (OnLogCall)
            OnLogCall(word);
    } else if (IsName(word)) {
        if (OnLogName)
            OnLogName(word);
    }
}

bool TRTTYEdit::IsCall(const QString& Word)
{
    int letters = 0;
    int digits = 0;
    for (const QChar c : Word) {
        if ((c >= u'A' && c <= u'Z') || c == u'/')
            ++letters;
        else if (c >= u'0' && c <= u'9')
            ++digits;
    }
    // "DL1ABC" has five letters and one digit and passes; "599" has no letter and fails. A slash
    // counts as a letter.
    return letters >= 2 && digits >= 1;
}

bool TRTTYEdit::IsName(const QString& Word)
{
    if (Word.isEmpty())
        return false;
    int vowels = 0;
    int others = 0;
    for (const QChar c : Word) {
        if (c < u'A' || c > u'Z')
            return false;
        if (QStringLiteral("AEIOU").contains(c))
            ++vowels;
        else
            ++others;
    }
    // "TOM" passes with one vowel and two others; "CQ" has no vowel and fails.
    return vowels >= 1 && others >= 1;
}
