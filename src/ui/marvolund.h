#pragma once

#include "core/timing/printerlimits.h"
#include "core/timing/printtime.h"

#include "ui/fontfit.h"
#include "ui/sourcestamp.h"

#include <QDialog>
#include <QSizeF>
#include <QStringList>
#include <QTextCursor>
#include <functional>

namespace Ui {
class Marvolund;
}
class QUrl;

// Characters of the percentage that the last progress update left at the end of the pane.
extern int progressTextLength;

// The main window: choose a source, check the inputs, convert, follow the progress.
class Marvolund : public QDialog
{
    Q_OBJECT
public:
    // Asks for a source file: (parent, caption, start path, filter) -> chosen name, empty if cancelled.
    using FileChooser =
        std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    explicit Marvolund(QWidget *parent = nullptr);
    ~Marvolund() override;

    // Replaces the open-file dialog (tests choose files without one); an empty chooser
    // brings the dialog back.
    static void setFileChooser(FileChooser chooser);

    // Scans `path` as if chosen with Select.
    void scanGivenSource(const QString &path);

public slots:
    // `position` and `size` as the worker sent them with the code (see Mythread).
    void UpdateMsg(int cs, qint64 position = 0, qint64 size = 0);

protected:
    // The form's places and sizes follow a change of its fonts.
    void changeEvent(QEvent *event) override;
    // A G-code file dropped on the window is scanned as if chosen with Select.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape would reject the dialog and so end the program; only the close button does that.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_Switch_Btn_clicked();
    void on_help_clicked();
    void anchorClickedSlot(const QUrl &url);
    void on_Select_Btn_clicked();
    void on_settings_clicked();
    void on_preview_clicked();

private:
    void initConfigFolder();
    void scanSource(const QString &chosen);
    void answerDrag(QDropEvent *event);

    void startProgressLine(const QString &text);
    void showPercentage(qint64 position, qint64 size);
    void showFullPercentage(qint64 size);
    void showFinished();
    void showCannotWrite();
    void offerButtonsAgain();
    void showUnreadableSource();
    void showChangedSource();
    void showParagraphs(const QStringList &paragraphs);
    void conversionEnded();
    void appendParagraph(const QString &paragraph);

    Ui::Marvolund *ui;
    FontFit fontFit;
    QTextCursor progressCursor;
    int notmakerbot = 0;
    SourceStamp scannedSource;
    // The last output this window wrote and the plate and heaters it was converted for: what
    // Preview shows.
    QString writtenOutput;
    QSizeF writtenPlate;
    PrintTime writtenTime;
    HeaterRates writtenRates;
};
