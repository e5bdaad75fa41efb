#pragma once
// Answers the window's message boxes and file dialogs without a modal loop:
// messages are recorded, file dialogs return the queued answers in order
// (an empty answer is a cancel) and record what they were asked.

#include "ui/toolkit/dialogs.h"

#include <QList>
#include <QStringList>

struct FileRequest {
    bool save = false;
    QString filter;
    int filterIndex = 0;
    QString fileName;
    QString folder;
};

class FakeDialogs : public tessivo::ui::Dialogs {
public:
    struct Answer {
        QString fileName;
        int filterIndex = 1;
    };

    void ShowMessage(const QString& text) override { messages << text; }

    QString OpenFile(const QString& filter, int* filterIndex, const QString& fileName,
                     const QString& folder = QString()) override
    {
        return Reply(false, filter, filterIndex, fileName, folder);
    }

    QString SaveFile(const QString& filter, int* filterIndex, const QString& fileName,
                     const QString& folder = QString()) override
    {
        return Reply(true, filter, filterIndex, fileName, folder);
    }

    QStringList messages;
    QList<Answer> answers;
    QList<FileRequest> requests;

private:
    QString Reply(bool save, const QString& filter, int* filterIndex, const QString& fileName, const QString& folder)
    {
        requests << FileRequest{save, filter, filterIndex ? *filterIndex : 0, fileName, folder};
        if (answers.isEmpty())
            return QString();
        const auto answer = answers.takeFirst();
        if (!answer.fileName.isEmpty() && filterIndex)
            *filterIndex = answer.filterIndex;
        return answer.fileName;
    }
};

// A fake that answers for as long as it lives, then puts back whatever
// answered before.
class InstalledFakeDialogs : public FakeDialogs {
private:
    tessivo::ui::ScopedDialogs scope_{*this};
};
