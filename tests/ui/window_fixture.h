#pragma once
// What the window tests share: a settings folder of their own, dialogs that
// answer without a person, and a window started the way the program starts
// it (shown, first timer tick done).

#include "fake_dialogs.h"

#include "ui/main/main_form.h"
#include "ui/toolkit/screen_fit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// What the last action computed, read from the stale flags after
// MarkAllStale: each computation clears its own flag and the ones before it.
inline void MarkAllStale(tessivo::ModelState& s)
{
    s.ReceptiveFieldStale = s.StimulusStale = s.PSTHStale = true;
}

inline tessivo::ui::Recompute WhatRan(const tessivo::ModelState& s)
{
    using tessivo::ui::Recompute;
    if (!s.PSTHStale)
        return Recompute::PSTH;
    if (!s.StimulusStale)
        return Recompute::Stimulus;
    if (!s.ReceptiveFieldStale)
        return Recompute::ReceptiveField;
    return Recompute::Nothing;
}

// Records messages like FakeDialogs and lets a test look at the window at
// the moment a message box would be up.
class WatchingDialogs : public FakeDialogs {
public:
    void ShowMessage(const QString& text) override
    {
        FakeDialogs::ShowMessage(text);
        if (onMessage)
            onMessage(text);
    }

    std::function<void(const QString&)> onMessage;
};

class WindowFixture {
public:
    // Call from initTestCase(): the settings go below a temporary folder.
    bool Prepare()
    {
        if (!configHome_.isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        qunsetenv("LOCALAPPDATA");
        return true;
    }

    // Call from init() and cleanup().
    void Begin()
    {
        QFile::remove(SettingsPath());
        dialogs = std::make_unique<WatchingDialogs>();
        scope_ = std::make_unique<tessivo::ui::ScopedDialogs>(*dialogs);
    }
    void End()
    {
        form.reset();
        scope_.reset();
        dialogs.reset();
    }

    // The folder the settings go below, and the settings file the window uses.
    QString ConfigHome() const { return configHome_.path(); }
    QString SettingsPath() const { return configHome_.path() + "/Orvanta/Tessivo/neuron.ini"; }

    void WriteSettings(const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(SettingsPath()).path());
        QFile file(SettingsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    // A new window, shown; true once its first tick has run. `fitToScreen`:
    // made no larger than the screen first, as the program starts it.
    bool Start(bool fitToScreen = false)
    {
        form = std::make_unique<TNeuronModelMainForm>();
        if (fitToScreen)
            form->ClientAreaFit->FitToScreen();
        form->show();
        return QTest::qWaitFor([this] { return form->StartupDone == 1; }, 5000);
    }

    std::unique_ptr<WatchingDialogs> dialogs;
    std::unique_ptr<TNeuronModelMainForm> form;

private:
    QTemporaryDir configHome_;
    std::unique_ptr<tessivo::ui::ScopedDialogs> scope_;
};
