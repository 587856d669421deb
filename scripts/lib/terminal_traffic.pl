#!/usr/bin/perl
# Reads what a program sent to the terminal (standard input) and prints how
# many of its bytes were needed: the characters, the cursor movements, and
# the colour and attribute changes that change how the next character looks.
# A colour change that the next character does not need (a reset followed by
# the same colours again, a colour set twice) counts as overhead.
# Output: "total needed characters moves colours overhead", in bytes.
use strict;
use warnings;

local $/;
my $s = <STDIN> // '';
my ($chars, $moves, $colours, $overhead) = (0, 0, 0, 0);
my %state = (fg => 'd', bg => 'd', bold => 0, rev => 0);
my $lastLook;        # the look of the last character printed
my $pendingBytes = 0;  # SGR bytes since the last character

sub look { join ',', map { $state{$_} } qw(fg bg bold rev) }

# The shortest sequence that takes the terminal from look `from` to look
# `to`: one colour or attribute change each.
sub transition {
    my ($from, $to) = @_;
    return 0 if $from eq $to;
    my @a = split /,/, $from;
    my @b = split /,/, $to;
    my $cost = 0;
    for my $i (0, 1) {
        next if $a[$i] eq $b[$i];
        my $c = $b[$i];
        $cost += $c eq 'd' || $c < 16 ? 5 : length("\e[38;5;${c}m") - 1;
    }
    $cost += 4 if $a[2] != $b[2];
    $cost += 4 if $a[3] != $b[3];
    return $cost;
}

sub sgr {
    my @p = split /;/, shift;
    @p = (0) unless @p;
    while (@p) {
        my $v = shift @p;
        $v = 0 if $v eq '';
        if ($v == 0) { %state = (fg => 'd', bg => 'd', bold => 0, rev => 0) }
        elsif ($v == 1) { $state{bold} = 1 }
        elsif ($v == 22) { $state{bold} = 0 }
        elsif ($v == 7) { $state{rev} = 1 }
        elsif ($v == 27) { $state{rev} = 0 }
        elsif ($v == 39) { $state{fg} = 'd' }
        elsif ($v == 49) { $state{bg} = 'd' }
        elsif ($v >= 30 && $v <= 37) { $state{fg} = $v - 30 }
        elsif ($v >= 40 && $v <= 47) { $state{bg} = $v - 40 }
        elsif ($v >= 90 && $v <= 97) { $state{fg} = $v - 82 }
        elsif ($v >= 100 && $v <= 107) { $state{bg} = $v - 92 }
        elsif (($v == 38 || $v == 48) && @p >= 2 && $p[0] == 5) {
            shift @p;
            $state{$v == 38 ? 'fg' : 'bg'} = shift @p;
        }
    }
}

pos($s) = 0;
while (pos($s) < length $s) {
    if ($s =~ /\G\e\[([0-9;?]*)([\x40-\x7e])/gc) {
        my ($params, $final) = ($1, $2);
        my $bytes = length($params) + 3;
        if ($final eq 'm') { sgr($params); $pendingBytes += $bytes }
        elsif ($final =~ /[HGdABCDf]/) { $moves += $bytes }
        else { $moves += $bytes }  # erasing (K, J, X) and the like do the work of characters
    } elsif ($s =~ /\G\e\(B/gc) {
        $pendingBytes += 3;        # part of the attribute reset
    } elsif ($s =~ /\G\e./sgc) {
        $overhead += 2;
    } elsif ($s =~ /\G[\r\n\b]/gc) {
        $moves += 1;
    } elsif ($s =~ /\G([\x20-\x7e]|[\xc0-\xff][\x80-\xbf]+)/gc) {
        $chars += length $1;
        my $now = look();
        my $need = transition($lastLook // 'd,d,0,0', $now);
        $need = $pendingBytes if $need > $pendingBytes;
        $colours += $need;
        $overhead += $pendingBytes - $need;
        $pendingBytes = 0;
        $lastLook = $now;
    } else {
        $s =~ /\G./sgc;
        $overhead += 1;
    }
}
$overhead += $pendingBytes;
my $needed = $chars + $moves + $colours;
printf "%d %d %d %d %d %d\n", length $s, $needed, $chars, $moves, $colours, $overhead;
