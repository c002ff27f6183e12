#pragma once
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace qvu {

// The uninstaller's single window: asks whether the suite's installation
// files are to be deleted; YES deletes them, QUIT and the close box leave
// everything as it is. Closing it ends the program.
class uninstall_window : public QWidget {
    Q_OBJECT
public:
    explicit uninstall_window(QWidget* parent = nullptr);

    // A suffix of the product title; always empty.
    QString product_variant;
    // The product title, "Qiv Vorn": the data folder's name and the start of every text shown.
    QString actual_product_name;

    QLabel* Canvas1;      // the logo
    QLabel* Label1;       // "Are you sure you wish to delete"
    QLabel* Label2;       // "<product> installation files ?"
    QPushButton* PushButton1; // "YES"
    QPushButton* PushButton2; // "QUIT"

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void Event_Open();
    void Event_Close();
};

} // namespace qvu
