#pragma once

#include <QDialog>

namespace Ui {
class Settings;
}
class Addini;

// The printer-profile window: pick, edit, save, save as and delete profiles.
class Settings : public QDialog
{
    Q_OBJECT
public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    void fillProfileList();

private slots:
    void on_comboBox_currentIndexChanged(const QString &arg1);
    void on_xwidth_textEdited(const QString &arg1);
    void on_ywidth_textEdited(const QString &arg1);
    void on_saveBtn_clicked();
    void create_new_ini_slot(const QString &name);
    void on_saveasBtn_clicked();
    void on_deleteBtn_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPlate(const QString &xText, const QString &yText);
    // The selected profile's widths and its Start and End blocks, from the record.
    void showProfile();
    // Saves the form as `fileName` and makes it current; Settings closes only when both the
    // profile and the cache file were written, otherwise the note says what failed.
    void saveAndClose(const QString &fileName);
    bool storeProfile(const QString &fileName);
    // False, with the reason in the advice line, when a width is not a whole number above 0.
    bool widthsCanBeSaved();

    Ui::Settings *ui;
    Addini *addini = nullptr;
};
