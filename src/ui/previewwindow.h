#pragma once

#include "core/timing/printtime.h"

#include "preview/previewrenderer.h"

#include <QDialog>
#include <QTimer>

class PreviewCanvas;
class PreviewJob;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

// Shows a converted file as the printer will move on the plate it was converted for: the
// picture of zelvatrin-cli --preview at the window's size, a slider that picks the layer shown
// in full colour (alone, or over the layers below it faded, with its travel moves on request),
// a second one that draws that layer up to one of its moves, marks of tool changes and
// retractions that can be hidden, and zoom and pan, each picture drawn anew from the file. The file is read on a thread of its
// own; a bar shows how far.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // `time`: the printer's time of the file, for the layers' times; none when not known.
    // `rates`: its heaters', for the nozzles' temperatures as the file heats them.
    PreviewWindow(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time = PrintTime(),
                  const HeaterRates &rates = HeaterRates());

    const QString &fileShown() const { return file; }
    // The file was written again, for `plate`: it is read anew.
    void reread(QSizeF plate, const PrintTime &time, const HeaterRates &rates);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestPicture();
    void showResult(const PreviewResult &result);
    void showProgress();
    void showLayerText();
    void showMoveText();
    void enableChoices(bool enabled);
    void zoomAt(QPointF pixel, double factor);
    void panBy(QPointF pixels);
    QPointF viewCentre() const;
    void fit();
    void frame(bool withPlate);

    QString file;
    QSizeF plate;
    PrintTime time;
    HeaterRates rates;
    PreviewCanvas *picture;
    QLabel *layerText;
    QSlider *layers;
    QLabel *moveText;
    QSlider *moves; // of the layer shown, up to which it is drawn
    QRadioButton *thisLayer;
    QRadioButton *upToThisLayer;
    QCheckBox *travel;
    QCheckBox *toolChanges;
    QCheckBox *retractions;
    QPushButton *fitButton;
    QProgressBar *progress;
    PreviewJob *job;
    QTimer settle; // a picture is made once resizing, sliding or zooming rests
    QTimer progressTimer;
    std::shared_ptr<const PrintIndex> index; // of the file as last read
    std::shared_ptr<BelowCache> cache = std::make_shared<BelowCache>();
    PreviewZoom zoom;
    // The layout of the picture shown, for where the mouse points.
    PreviewLayout shownLayout{QSize(1, 1), QSizeF(1, 1), QRectF()};
    QRectF shownExtents; // the model's, as last shown

};

// Opens a new preview window of `file`, owned by `owner` (it goes with it) but not keeping the
// program running.
void openPreviewWindow(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time = PrintTime(),
                       const HeaterRates &rates = HeaterRates());
// The preview windows of `owner` that show `file` read it again.
void rereadPreviewWindows(QWidget *owner, const QString &file, QSizeF plate, const PrintTime &time = PrintTime(),
                          const HeaterRates &rates = HeaterRates());
