#pragma once
// The variable-data window opened offscreen with recorded dialogs, and small
// helpers to read and edit its row table as a user would.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/variable_data/variable_data_window.h"
#include "ui/fake_shared_dialogs.h"
#include "ui/page_list.h"
#include "ui/select_all_field.h"

namespace vdtest {

using cells = std::vector<std::string>;

struct WindowTest : ::testing::Test {
    WindowTest()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "in";
        qv::settings().copyright_text = "notice";
        w = dynamic_cast<qv::variable::variable_data_window*>(qv::make_tool_window("variable_data"));
        qv::add_open_tool("variable_data");
        w->show();
    }
    ~WindowTest() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::reset_settings();
    }

    // Every row of the table, cell by cell.
    std::vector<cells> rows() const
    {
        std::vector<cells> all;
        for (int r = 0; r < w->row_count(); ++r) {
            cells row;
            for (int c = 0; c < 11; ++c)
                row.push_back(w->cell(r, c));
            all.push_back(row);
        }
        return all;
    }
    cells headings() const
    {
        cells h;
        for (int c = 0; c < 11; ++c)
            h.push_back(w->variable_box()->horizontalHeaderItem(c)->text().toStdString());
        return h;
    }
    void set_row(int r, const cells& row)
    {
        for (int c = 0; c < 11; ++c)
            w->set_cell(r, c, row[static_cast<std::size_t>(c)]);
    }
    // A row appended by "+" with its cells then replaced.
    void add_row(const cells& row)
    {
        w->variable_type()->setCurrentText(QString::fromStdString(row[0]));
        w->PushButton1()->click();
        w->finish_cell_edit();
        set_row(w->row_count() - 1, row);
    }
    // The editor open on a cell, or nullptr.
    QLineEdit* editor(int r, int c) const
    {
        return qobject_cast<QLineEdit*>(w->variable_box()->indexWidget(w->variable_box()->model()->index(r, c)));
    }
    // Types into a cell as a user does: click, type, leave.
    void type_into(int r, int c, const std::string& text)
    {
        w->variable_box_CellClick(r, c);
        QLineEdit* e = editor(r, c);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        e->del();
        e->insert(QString::fromStdString(text));
        w->finish_cell_edit();
    }

    qvtest::recording_dialogs rec;
    qvtest::fake_shared_dialogs shared;
    qvtest::temp_dir dir;
    qv::variable::variable_data_window* w = nullptr;
};

} // namespace vdtest
