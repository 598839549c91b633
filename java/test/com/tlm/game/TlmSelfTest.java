package com.tlm.game;

/** The library's test-only entry point: runs one named service operation on the native side. */
final class TlmSelfTest {
    private TlmSelfTest() {}

    static native String nativeRunBridgeSelfCall(String what, String argument);
}
