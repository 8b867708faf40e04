// GLib headers use "signals" as a member name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "config/secretkeystore.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <sodium.h>

#include <cstring>

namespace {
// Long enough to answer a keyring unlock prompt, short enough that a broken
// desktop session cannot hold start-up or exit for long.
constexpr guint WaitMs = 25000;
// After a cancel the pending call normally returns at once.
constexpr guint CancelGraceMs = 2000;

const char *const AttributeName = "purpose";
const char *const AttributeValue = "FilePassword";
const char *const ItemLabel = "tessellon document password key";

const SecretSchema *keySchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s;
        memset(&s, 0, sizeof s);
        s.name = "org.korvanet.tessellon.Key";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = AttributeName;
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// GLib would otherwise try to autolaunch a bus through X11, which can block.
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

void reportOnce(const char *what, const GError *error)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    qWarning("Secret Service %s: %s; the document password is kept in memory only", what,
             error ? error->message : "no answer");
}

struct PendingCall
{
    GAsyncResult *result = nullptr;
};

void onCallReady(GObject *, GAsyncResult *result, gpointer data)
{
    static_cast<PendingCall *>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean onTimer(gpointer data)
{
    *static_cast<bool *>(data) = true;
    return G_SOURCE_REMOVE;
}

void iterateUntil(GMainContext *context, const PendingCall *call, guint ms)
{
    bool expired = false;
    GSource *timer = g_timeout_source_new(ms);
    g_source_set_callback(timer, onTimer, &expired, nullptr);
    g_source_attach(timer, context);
    while (!call->result && !expired)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
}

// Runs one asynchronous libsecret call on a private main context, so neither
// Qt's event loop nor an endless prompt can get in, and waits a bounded time.
// Returns the call's result (unref it), or null when it never answered.
template<typename Start>
GAsyncResult *runBounded(Start start)
{
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable *cancellable = g_cancellable_new();
    auto *call = new PendingCall;
    start(cancellable, onCallReady, call);
    iterateUntil(context, call, WaitMs);
    if (!call->result) {
        g_cancellable_cancel(cancellable);
        iterateUntil(context, call, CancelGraceMs);
    }
    g_main_context_pop_thread_default(context);
    g_object_unref(cancellable);
    GAsyncResult *result = call->result;
    if (!result)
        return nullptr; // the call still refers to call and context: leave them be
    delete call;
    g_main_context_unref(context);
    return result;
}
} // namespace

SecretKeyStore::Lookup SecretKeyStore::lookup(PasswordSeal::Key *key)
{
    if (!sessionBusConfigured()) {
        reportOnce("not reachable", nullptr);
        return Lookup::Unavailable;
    }
    GAsyncResult *result = runBounded([](GCancellable *c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_lookup(keySchema(), c, cb, data, AttributeName, AttributeValue, nullptr);
    });
    if (!result) {
        reportOnce("lookup", nullptr);
        return Lookup::Unavailable;
    }
    GError *error = nullptr;
    gchar *text = secret_password_lookup_finish(result, &error);
    g_object_unref(result);
    if (error) {
        reportOnce("lookup", error);
        g_error_free(error);
        return Lookup::Unavailable;
    }
    if (!text)
        return Lookup::Missing;
    QByteArray encoded(text);
    secret_password_free(text);
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    const bool valid = decoded && decoded.decoded.size() == PasswordSeal::KeySize;
    if (valid)
        memcpy(key->data(), decoded.decoded.constData(), PasswordSeal::KeySize);
    sodium_memzero(decoded.decoded.data(), size_t(decoded.decoded.size()));
    if (!valid) {
        // Someone else's value under our name: never overwrite it.
        reportOnce("item", nullptr);
        return Lookup::Unavailable;
    }
    return Lookup::Found;
}

bool SecretKeyStore::store(const PasswordSeal::Key &key)
{
    if (!sessionBusConfigured())
        return false;
    QByteArray encoded =
        QByteArray::fromRawData(reinterpret_cast<const char *>(key.data()), PasswordSeal::KeySize).toBase64();
    GAsyncResult *result = runBounded([&encoded](GCancellable *c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_store(keySchema(), SECRET_COLLECTION_DEFAULT, ItemLabel, encoded.constData(), c, cb,
                              data, AttributeName, AttributeValue, nullptr);
    });
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    if (!result) {
        reportOnce("store", nullptr);
        return false;
    }
    GError *error = nullptr;
    const bool stored = secret_password_store_finish(result, &error);
    g_object_unref(result);
    if (error) {
        reportOnce("store", error);
        g_error_free(error);
    }
    return stored;
}
