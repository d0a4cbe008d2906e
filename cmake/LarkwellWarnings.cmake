# Shared compile settings for every Larkwell target.
function(larkwell_target_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # In a batch every source but the first is an included file, and gcc takes a type
        # from an anonymous namespace inside an included file (a coroutine frame holding a
        # file-local lambda, say) for a header that would give each includer its own type.
        # A batched source is included exactly once, so that cannot happen here.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    if(LARKWELL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_USE_QSTRINGBUILDER
        QT_NO_KEYWORDS_FOR_SIGNALS_ONLY)
endfunction()
