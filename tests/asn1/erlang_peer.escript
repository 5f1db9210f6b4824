#!/usr/bin/env escript
%% Usage: escript erlang_peer.escript per|ber MODULE.asn TYPE CASES
%%
%% CASES holds terms {Value, OurEncodingInHex}. For each, one line is printed: Erlang's encoding of
%% the value if Erlang reads the same from ours as from its own, or else what went wrong.
-mode(compile).

main([Rules, Schema, TypeName, CasesFile]) ->
    Module = load(list_to_atom(Rules), Schema),
    {ok, Cases} = file:consult(CasesFile),
    [io:format("~s~n", [answer(Module, list_to_atom(TypeName), Case)]) || Case <- Cases].

load(Rules, Schema) ->
    ok = asn1ct:compile(Schema, [Rules, maps, noobj, {outdir, "."}]),
    Source = filename:basename(Schema, ".asn"),
    {ok, Module, Code} = compile:file(Source, [binary, no_copt, no_ssa_opt, no_postopt]),
    {module, Module} = code:load_binary(Module, Source, Code),
    Module.

answer(Module, Type, {Value, OurHex}) ->
    try
        {ok, Own} = Module:encode(Type, Value),
        {ok, Meant} = Module:decode(Type, Own),
        {ok, Meant} = Module:decode(Type, binary:decode_hex(OurHex)),
        binary:encode_hex(Own)
    catch
        error:Reason -> io_lib:format("~0P", [Reason, 30])
    end.
