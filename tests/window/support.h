#pragma once
// What the window tests share: a watcher that answers message boxes the way a
// user would, and readers of a creator window's visible state.

#include "pictures.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace robyv::test {

struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString details;
    QList<QMessageBox::StandardButton> buttons;
};

// Watches for message boxes while it lives; each one is recorded and then
// answered with its first button (after `beforeAnswer`, if set).
class BoxWatcher {
public:
    BoxWatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<SeenBox> boxes;
    std::function<void()> beforeAnswer;

private:
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            SeenBox seen{box->icon(), box->windowTitle(), box->text(), box->detailedText(), {}};
            QAbstractButton* first = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                if (box->standardButton(b) == QMessageBox::NoButton) continue;  // "Show Details..."
                seen.buttons.push_back(box->standardButton(b));
                if (!first) first = b;
            }
            boxes.push_back(seen);
            if (beforeAnswer) beforeAnswer();
            first ? first->click() : box->reject();
        }
    }
    QTimer timer_;
};

enum class Mark { None, Success, Failure };

inline Mark MarkOf(const QLabel* picture) {
    const QPixmap p = picture->pixmap();
    if (p.isNull()) return Mark::None;
    if (p.toImage() == widgets::SuccessMarkPicture().toImage()) return Mark::Success;
    if (p.toImage() == widgets::FailureMarkPicture().toImage()) return Mark::Failure;
    ADD_FAILURE() << "a picture that is neither mark";
    return Mark::None;
}

inline std::vector<Mark> Marks(const creation::CreatorWindow& w) {
    std::vector<Mark> out;
    for (int i = 0; i < w.rowCount(); ++i) out.push_back(MarkOf(w.rowPicture(i)));
    return out;
}

inline std::vector<QString> MemoLines(const creation::CreatorWindow& w) {
    std::vector<QString> out;
    const QString text = w.memo()->toPlainText();
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n'))) out.push_back(line);
    return out;
}

// The buttons a user can see, in bar order.
inline std::vector<creation::CreatorWindow::Button> VisibleButtons(const creation::CreatorWindow& w) {
    using B = creation::CreatorWindow::Button;
    std::vector<B> out;
    for (const B b : {B::Back, B::Next, B::Finish, B::Cancel, B::Help})
        if (w.button(b)->isVisible()) out.push_back(b);
    return out;
}

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace robyv::test
