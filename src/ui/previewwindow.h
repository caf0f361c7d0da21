#pragma once

#include "preview/previewrenderer.h"

#include <QDialog>
#include <QTimer>

#include <vector>

class PreviewJob;
class QLabel;
class QProgressBar;
class QSlider;

// Shows a converted file as the printer will move on the plate it was converted for: the
// picture of zelvatrin-cli --preview at the window's size, and a slider that shows the print
// up to a chosen layer. The file is read on a thread of its own; a bar shows how far.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PreviewWindow(QWidget *owner, const QString &file, QSizeF plate);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestPicture();
    void showResult(const PreviewResult &result);
    void showProgress();
    void showLayerText();

    QString file;
    QSizeF plate;
    QLabel *picture;
    QLabel *layerText;
    QSlider *layers;
    QProgressBar *progress;
    PreviewJob *job;
    QTimer settle;   // a picture is made once resizing or sliding rests
    QTimer progressTimer;
    std::vector<qint64> layerStarts; // of the whole print, from its first picture
};

// Opens a new preview window of `file`, owned by `owner` (it goes with it) but not keeping the
// program running.
void openPreviewWindow(QWidget *owner, const QString &file, QSizeF plate);
