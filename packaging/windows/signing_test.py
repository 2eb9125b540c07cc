"""Checks the Authenticode signatures of the Windows files. A throwaway
self-signed code-signing certificate, made here, signs a copy of the program
with the build's own signing script (cmake/sign_script.cmake), and makensis
makes an installer of it that the same script signs with its uninstaller,
and the script signs an unsigned copy of the build's MSI; osslsigncode
verifies each file, for a certificate with its key and for a PKCS#12 file,
each with its password in a file that no output shows. The build's own
program, installer and MSI are signed exactly when it was given a
certificate.

Usage: signing_test.py CMAKE OSSLSIGNCODE OPENSSL MAKENSIS NSIS_TARGET VERSION
                       PROGRAM ICON INSTALLER MSI BUILD_SIGNED LANGUAGES
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(SOURCE_DIR, "app", "windows"))
from exe_test import PortableExecutable  # noqa: E402

CMAKE = OSSLSIGNCODE = OPENSSL = MAKENSIS = NSIS_TARGET = VERSION = None
PROGRAM = ICON = INSTALLER = MSI = BUILD_SIGNED = LANGUAGES = None
SECURITY_DIRECTORY = 4  # where a PE file's Authenticode signature is


def signed(path):
    if path.endswith(".msi"):
        with tempfile.TemporaryDirectory() as folder:
            return subprocess.run([OSSLSIGNCODE, "extract-signature", "-in", path,
                                   "-out", os.path.join(folder, "signature")],
                                  capture_output=True).returncode == 0
    return PortableExecutable(path).directories[SECURITY_DIRECTORY] != (0, 0)


class Signing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="tarvelin-signing-")
        cls.addClassCleanup(shutil.rmtree, cls.dir)
        cls.password = secrets.token_hex(16)
        cls.password_file = cls.file("password")
        with open(cls.password_file, "w") as f:
            f.write(cls.password)
        cls.cert, cls.key, cls.pkcs12 = cls.file("cert.pem"), cls.file("key.pem"), cls.file("cert.p12")
        subprocess.run([OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-days", "2",
                        "-subj", "/CN=Tarvelin test signer", "-addext", "extendedKeyUsage=codeSigning",
                        "-keyout", cls.key, "-passout", "file:" + cls.password_file, "-out", cls.cert],
                       check=True, capture_output=True)
        # openssl reads two lines of a file named for both passwords.
        subprocess.run([OPENSSL, "pkcs12", "-export", "-in", cls.cert, "-inkey", cls.key,
                        "-passin", "env:PASSWORD", "-passout", "env:PASSWORD", "-out", cls.pkcs12],
                       env=dict(os.environ, PASSWORD=cls.password), check=True, capture_output=True)

    @classmethod
    def file(cls, *names):
        return os.path.join(cls.dir, *names)

    def run_logged(self, command, log):
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        log.append(result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout)

    def sign_everything(self, name, credentials):
        """Signs a copy of the program, the uninstaller, the installer and the
        MSI as the build does; gives their paths and every line their making
        printed."""
        os.mkdir(self.file(name))
        script, log = self.file(name, "sign.sh"), []
        self.run_logged([CMAKE, "-DOSSLSIGNCODE=" + OSSLSIGNCODE, "-DSIGN_SCRIPT=" + script]
                        + ["-DTARVELIN_SIGN_%s=%s" % item for item in credentials.items()]
                        + ["-P", os.path.join(SOURCE_DIR, "cmake", "sign_script.cmake")], log)
        with open(script) as f:
            log.append(f.read())
        program = self.file(name, "tarvelin.exe")
        shutil.copyfile(PROGRAM, program)
        self.run_logged(["sh", "-x", script, program], log)
        # makensis hands the uninstaller over before the installer: a copy of
        # it, as signed, is kept.
        uninstaller, tap = self.file(name, "uninstall.exe"), self.file(name, "tap.sh")
        with open(tap, "w") as f:
            f.write('#!/bin/sh\nset -e\n"%s" "$1"\n[ -e "%s" ] || cp "$1" "%s"\n' % (script, uninstaller, uninstaller))
        os.chmod(tap, 0o755)
        installer = self.file(name, "installer.exe")
        self.run_logged([MAKENSIS, "-V4", "-WX", "-DVERSION=" + VERSION, "-DTARGET=" + NSIS_TARGET,
                         "-DPROGRAM=" + program, "-DICON=" + ICON, "-DLANGUAGES=" + LANGUAGES,
                         "-DOUTFILE=" + installer, "-DSIGN=" + tap,
                         os.path.join(HERE, "installer.nsi")], log)
        msi = self.file(name, "tarvelin.msi")
        if signed(MSI):
            self.run_logged([OSSLSIGNCODE, "remove-signature", "-in", MSI, "-out", msi], log)
        else:
            shutil.copyfile(MSI, msi)
        self.run_logged(["sh", "-x", script, msi], log)
        return [program, uninstaller, installer, msi], "\n".join(log)

    def test_signs_the_program_the_uninstaller_the_installer_and_the_msi(self):
        cases = {
            "certificate-and-key": {"CERT": self.cert, "KEY": self.key, "PASSWORD_FILE": self.password_file},
            "pkcs12": {"PKCS12": self.pkcs12, "PASSWORD_FILE": self.password_file},
        }
        for name, credentials in cases.items():
            with self.subTest(name):
                files, log = self.sign_everything(name, credentials)
                self.assertNotIn(self.password, log)
                for path in files:
                    verify = subprocess.run([OSSLSIGNCODE, "verify", "-CAfile", self.cert, "-in", path],
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                    self.assertEqual(verify.returncode, 0, path + "\n" + verify.stdout)
                    self.assertIn("Text description: Tarvelin\n", verify.stdout)
                    self.assertIn("Subject: /CN=Tarvelin test signer", verify.stdout)
                    self.assertRegex(verify.stdout, r"Message digest algorithm +: SHA256\n")
                    self.assertTrue(signed(path))

    def test_the_build_signs_its_files_exactly_when_given_a_certificate(self):
        for path in PROGRAM, INSTALLER, MSI:
            with self.subTest(os.path.basename(path)):
                self.assertEqual(signed(path), BUILD_SIGNED)


if __name__ == "__main__":
    (CMAKE, OSSLSIGNCODE, OPENSSL, MAKENSIS, NSIS_TARGET, VERSION,
     PROGRAM, ICON, INSTALLER, MSI, build_signed, LANGUAGES) = sys.argv[1:13]
    BUILD_SIGNED = build_signed not in ("", "0")
    unittest.main(argv=sys.argv[:1] + sys.argv[13:], verbosity=2)
