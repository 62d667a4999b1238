#pragma once

#include <QWidget>

class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
};

extern TfrmMain *frmMain;
