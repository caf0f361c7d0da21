#pragma once

#include <QLineEdit>

// The one-line window that asks for a new profile name.
class Addini : public QLineEdit
{
    Q_OBJECT
public:
    explicit Addini(QWidget *parent = nullptr);

signals:
    void havenameit_signal(QString name);

public slots:
    void havenameit_slot();

protected:
    // Escape hides the window without a name, as its close button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuse(const char *hint);
};
