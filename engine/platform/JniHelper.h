#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

// One argument of a call into Java. Only the kinds the bridge passes exist: texts, booleans,
// 32-bit integers and arrays of texts. Built implicitly, so calls read
// `callStaticVoidMethod("openURL", "(Ljava/lang/String;)V", {url})`.
class JniArgument {
  public:
    enum class Kind { String, Boolean, Int, StringArray };

    JniArgument(const std::string& value) : kind(Kind::String), text(value) {}
    JniArgument(const char* value) : kind(Kind::String), text(value ? value : "") {}
    JniArgument(bool value) : kind(Kind::Boolean), boolean(value) {}
    JniArgument(int value) : kind(Kind::Int), integer(value) {}
    JniArgument(const std::vector<std::string>& value) : kind(Kind::StringArray), texts(value) {}

    Kind getKind() const { return kind; }
    const std::string& getText() const { return text; }
    bool getBoolean() const { return boolean; }
    int getInt() const { return integer; }
    const std::vector<std::string>& getTexts() const { return texts; }

  private:
    Kind kind;
    std::string text;
    bool boolean = false;
    int integer = 0;
    std::vector<std::string> texts;
};

// The engine's Java bridge: keeps the Java virtual machine handle, gives the JNI environment of
// the calling thread (attaching native threads on demand and detaching them when they end),
// and calls static methods of the one bridge class by name and signature.
//
// The bridge class is looked up once, on the thread that loads the library: FindClass on a
// thread attached from native code only sees the system class loader, which does not know the
// application's classes. Without a virtual machine every lookup fails and calls report false.
// Texts cross the boundary as real UTF-8 on our side and UTF-16 on the Java side (not the
// "modified UTF-8" of NewStringUTF, which mangles characters outside the basic plane).
class JniHelper {
  public:
    // The handle JNI_OnLoad receives; null forgets it (and the bridge class).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The environment of the calling thread, attaching it when needed; null without a VM.
    static JNIEnv* getEnv();

    // Finds the bridge class (slash form, "com/tlm/game/TlmBridge") and keeps a global
    // reference to it. Call on the loading thread. Returns false (and logs one line) when the
    // class cannot be found.
    static bool setBridgeClass(const char* className);
    static bool hasBridgeClass();

    // A static method of the bridge class, resolved for the calling thread.
    struct MethodInfo {
        JNIEnv* env = nullptr;
        jclass classId = nullptr;
        jmethodID methodId = nullptr;
    };
    // False when no VM or class is there, or the class has no such static method (the pending
    // NoSuchMethodError is cleared).
    static bool getStaticMethodInfo(MethodInfo& info, const char* methodName,
                                    const char* signature);

    // Calls a static void method. The arguments must match the signature's parameters (only
    // String, boolean, int and String[] parameters are supported); a mismatch is refused before
    // anything reaches Java. Returns false when the method was not called or threw (the
    // exception is cleared).
    static bool callStaticVoidMethod(const char* methodName, const char* signature,
                                     std::initializer_list<JniArgument> arguments = {});
    // As above for a method returning boolean; answers false whenever the call fails.
    static bool callStaticBooleanMethod(const char* methodName, const char* signature,
                                        std::initializer_list<JniArgument> arguments = {});

    // Java string to UTF-8; a null string gives "".
    static std::string jstringToString(JNIEnv* env, jstring text);
    // UTF-8 to a new local Java string; null when the VM is out of memory.
    static jstring newJString(JNIEnv* env, const std::string& text);

    // UTF-8 <-> UTF-16 as the Java side needs them. Malformed UTF-8 (stray or missing
    // continuation bytes, overlong forms, surrogates, values above U+10FFFF) and unpaired
    // surrogates become U+FFFD, so no text is ever refused.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);

    // True when `signature` is "(params)R" with parameters of exactly the kinds of
    // `arguments`, in order, and the return type `returnType` ('V' or 'Z').
    static bool signatureMatches(const char* signature, char returnType,
                                 std::initializer_list<JniArgument> arguments);

  private:
    static bool callStatic(const char* methodName, const char* signature, char returnType,
                           std::initializer_list<JniArgument> arguments, bool* result);
};

}  // namespace engine
