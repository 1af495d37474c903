// quillan-twin over TLS to a mosquitto that checks client certificates, with certificates made by
// openssl for the test: the broker's certificate is verified against the images' CA, and the twin
// authenticates with the images' client certificate and its password-protected key.

#include "broker_fixture.h"
#include "twin_fixture.h"

#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

using namespace test;

// Builds a certificate set in a temporary folder with openssl: two self-signed authorities, a
// server certificate signed by "ca", and client certificates for the twin and the watching
// subscriber. Each test then chooses which authority the images trust. Make_Ca must run before any
// Make_Signed that names it.
class Twin_Tls : public testing::Test {
protected:
    void SetUp() override {
        QUILLAN_NEED_MOSQUITTO();
        Openssl_ = Find_Program(QStringLiteral("openssl"));
        // A machine without openssl skips these tests instead of failing them.
        if (Openssl_.isEmpty()) {
            GTEST_SKIP() << "openssl is not installed";
        }
        ASSERT_TRUE(Dir_.isValid());
        // Gives the broker's certificate both the loopback IP and "localhost" as names, so a
        // client that checks the host name matches it either way it connects.
        quillan::test::Write_Test_File(Path(QStringLiteral("server.ext")),
                                       "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        Make_Ca(QStringLiteral("ca"));
        // Nothing is signed by "other_ca". It exists only as an authority that the broker's
        // certificate does not chain to.
        Make_Ca(QStringLiteral("other_ca"));
        Make_Signed(QStringLiteral("server"), QStringLiteral("ca"), {}, true);
        // Only the twin's key is encrypted, with the password that Images writes into
        // TLS_Client_Auth_Key_Password.
        Make_Signed(QStringLiteral("twin"), QStringLiteral("ca"), QStringLiteral("boat-secret"), false);
        Make_Signed(QStringLiteral("watcher"), QStringLiteral("ca"), {}, false);
    }
    QString Path(const QString& name) const { return Dir_.filePath(name); }
    QString Text(const QString& name) const {
        return QString::fromUtf8(quillan::test::Read_Test_File(Path(name)));
    }

    // Runs openssl in the temporary folder, so relative names such as "ca.key" or "server.ext"
    // resolve there. A failed ASSERT here returns from this helper only, not from the calling
    // test.
    void Run(const QStringList& args) {
        QProcess process;
        process.setWorkingDirectory(Dir_.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Openssl_, args);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << args.join(u' ').toStdString() << "\n"
                                         << process.readAll().toStdString();
    }
    // Makes a self-signed P-256 authority with an unencrypted key, valid for two days, writing
    // NAME.key and NAME.crt.
    void Make_Ca(const QString& name) {
        Run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
             QStringLiteral("-out"), name + QStringLiteral(".crt"), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
    }
    // Makes the certificate in two openssl runs: a new key with a request (NAME.csr), then a
    // signature by the authority's key. -CAcreateserial creates the authority's serial file the
    // first time it signs. Only a server certificate gets the subjectAltName extension file.
    void Make_Signed(const QString& name, const QString& ca, const QString& password, bool server) {
        QStringList request = {QStringLiteral("req"),
                               QStringLiteral("-newkey"),
                               QStringLiteral("ec"),
                               QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"),
                               QStringLiteral("-keyout"),
                               name + QStringLiteral(".key"),
                               QStringLiteral("-out"),
                               name + QStringLiteral(".csr"),
                               QStringLiteral("-subj"),
                               QStringLiteral("/CN=") + name};
        // -nodes leaves the key unencrypted, while -passout encrypts it with the given password.
        request += password.isEmpty()
                       ? QStringList{QStringLiteral("-nodes")}
                       : QStringList{QStringLiteral("-passout"), QStringLiteral("pass:") + password};
        Run(request);
        QStringList sign = {QStringLiteral("x509"),
                            QStringLiteral("-req"),
                            QStringLiteral("-in"),
                            name + QStringLiteral(".csr"),
                            QStringLiteral("-CA"),
                            ca + QStringLiteral(".crt"),
                            QStringLiteral("-CAkey"),
                            ca + QStringLiteral(".key"),
                            QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-out"),
                            name + QStringLiteral(".crt"),
                            QStringLiteral("-days"),
                            QStringLiteral("2")};
        if (server) {
            sign += {QStringLiteral("-extfile"), QStringLiteral("server.ext")};
        }
        Run(sign);
    }
    // Stores the PEM text of the certificates and key in the project, not their paths. The trusted
    // authority is the caller's choice; the client certificate is always the twin's. Returns what
    // Save returns, which the tests pass as the twin's first argument.
    QString Images(const QString& trusted_ca) {
        Project_.Set(QStringLiteral("TLS_Enable"), QStringLiteral("1"));
        Project_.Set(QStringLiteral("TLS_En_Server_Auth"), QStringLiteral("1"));
        Project_.Set(QStringLiteral("TLS_Server_Auth_Certificate"),
                     Text(trusted_ca + QStringLiteral(".crt")));
        Project_.Set(QStringLiteral("TLS_En_Client_Auth"), QStringLiteral("1"));
        Project_.Set(QStringLiteral("TLS_Client_Auth_Certificate"), Text(QStringLiteral("twin.crt")));
        Project_.Set(QStringLiteral("TLS_Client_Auth_Key"), Text(QStringLiteral("twin.key")));
        Project_.Set(QStringLiteral("TLS_Client_Auth_Key_Password"), QStringLiteral("boat-secret"));
        Project_.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2)};
        Project_.Publish = {
            Topic_Row(QStringLiteral("boat/h"), QStringLiteral("Int"), 2, 0, QStringLiteral("$VALUE$"))};
        return Project_.Save();
    }
    // Broker configuration lines. require_certificate makes the broker refuse any client without a
    // certificate that verifies against ca.crt, so every client here needs one.
    QStringList Broker_Tls() const {
        return {QStringLiteral("cafile ") + Path(QStringLiteral("ca.crt")),
                QStringLiteral("certfile ") + Path(QStringLiteral("server.crt")),
                QStringLiteral("keyfile ") + Path(QStringLiteral("server.key")),
                QStringLiteral("require_certificate true")};
    }
    // The subscriber presents its own certificate from the same authority so the broker lets it
    // in.
    QStringList Watcher_Tls() const {
        return {QStringLiteral("--cafile"), Path(QStringLiteral("ca.crt")),
                QStringLiteral("--cert"),   Path(QStringLiteral("watcher.crt")),
                QStringLiteral("--key"),    Path(QStringLiteral("watcher.key"))};
    }

    QString Openssl_;
    QTemporaryDir Dir_;
    Twin_Project Project_;
};

TEST_F(Twin_Tls, The_Twin_Publishes_With_Server_And_Client_Authentication) {
    const QString images = Images(QStringLiteral("ca"));
    quillan::test::Write_Test_File(Path(QStringLiteral("in.log")),
                                   "(1767225600.000000) can0 09F11203#2A00\n");
    Broker broker;
    ASSERT_TRUE(broker.Start(Broker_Tls()));
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/h"), 1, 15, Watcher_Tls()));
    QProcess twin;
    twin.setProcessChannelMode(QProcess::MergedChannels);
    twin.start(Twin_Program(),
               {images, QStringLiteral("--broker"), broker.Address(), QStringLiteral("--bus-log"),
                Path(QStringLiteral("in.log")), QStringLiteral("--for"), QStringLiteral("3")});
    // The frame's data bytes 2A 00 read little-endian give 42, and the template "$VALUE$"
    // publishes the bare number.
    EXPECT_EQ(sub.Payloads(), QList<QByteArray>{"42"});
    ASSERT_TRUE(twin.waitForFinished(20000));
    EXPECT_EQ(twin.exitCode(), 0) << twin.readAll().toStdString();
}

TEST_F(Twin_Tls, A_Broker_Certificate_From_Another_Authority_Is_Not_Accepted) {
    // The twin trusts "other_ca" while the broker presents a certificate signed by "ca", so the
    // server check fails.
    const QString images = Images(QStringLiteral("other_ca"));
    quillan::test::Write_Test_File(Path(QStringLiteral("in.log")),
                                   "(1767225600.000000) can0 09F11203#2A00\n");
    Broker broker;
    ASSERT_TRUE(broker.Start(Broker_Tls()));
    QProcess twin;
    twin.setProcessChannelMode(QProcess::MergedChannels);
    twin.start(Twin_Program(),
               {images, QStringLiteral("--broker"), broker.Address(), QStringLiteral("--bus-log"),
                Path(QStringLiteral("in.log")), QStringLiteral("--for"), QStringLiteral("2")});
    ASSERT_TRUE(twin.waitForFinished(20000));
    const QByteArray output = twin.readAll();
    // A refused connection is not fatal: the twin keeps retrying and still ends normally when its
    // run time is over.
    EXPECT_EQ(twin.exitCode(), 0);
    EXPECT_FALSE(output.contains("connected to")) << output.toStdString();
    EXPECT_TRUE(output.contains("retry 1")) << output.toStdString();
}

} // namespace
} // namespace quillan::twin
