#pragma once
// Answers a modal dialog for the user once its event loop has started, so a
// test can go through the real exec() without blocking.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace qvtest {

template <typename Dialog>
void answer_modal(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(*dialog);
            return;
        }
        ADD_FAILURE() << "no modal dialog of the expected kind is open";
        // Never leave a test waiting on a dialog nobody answers.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                open->reject();
    });
}

} // namespace qvtest
