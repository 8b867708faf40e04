#pragma once

// What the tests of the byte-level forms share: a fresh folder and
// configuration for each test, the form under test, and the check that no
// staged output is left behind.

#include "support/formdriver.h"
#include "support/testfiles.h"

#include "config/cfgstore.h"
#include "task/taskmetatypes.h"

#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

template <class Form>
class FormTestBase : public QObject
{
protected:
    /// Once per run: the step types, and window settings kept aside.
    void prepareRun()
    {
        registerTaskMetaTypes();
        keepFormSettingsIn(m_settings.path());
    }
    /// Before each test: a fresh folder and a first run's configuration.
    bool prepareTest()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        CfgStore::instance(1);
        return m_dir->isValid();
    }
    /// After each test: the form gone, its jobs done; false when a staged
    /// output was left in the folder.
    bool finishTest()
    {
        m_form.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        const bool clean = leftovers(m_dir->path()).isEmpty();
        m_dir.reset();
        return clean;
    }

    void makeForm() { m_form = std::make_unique<Form>(); }
    template <typename T>
    T *child(const char *name) const
    {
        return ::child<T>(m_form.get(), name);
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Form> m_form;
};
